#pragma once

#include "platform/db/comerror.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <utility>

// An ordered collection of setting rows: positions count from 1 and a member may also carry a
// key (compared ignoring case). Asking for a position or key that is not there, or adding a
// key that is taken, raises a ComError for the caller's handler.
template <typename T> class SettingsCollection {
    struct Entry {
        QString key;
        T item;
    };

public:
    T& Item(int position) { return m_members[checked(position)].item; }
    const T& Item(int position) const { return m_members[checked(position)].item; }
    T& Item(const QString& key) { return m_members[keyed(key)].item; }
    const T& Item(const QString& key) const { return m_members[keyed(key)].item; }

    int Count() const { return int(m_members.size()); }
    void Remove(int position) { m_members.removeAt(checked(position)); }
    void Remove(const QString& key) { m_members.removeAt(keyed(key)); }
    void clear() { m_members.clear(); }

    // Iterates the members in order (the collection's enumerator).
    class const_iterator {
    public:
        explicit const_iterator(typename QList<Entry>::const_iterator it)
            : m_it(it) {}
        const T& operator*() const { return m_it->item; }
        const T* operator->() const { return &m_it->item; }
        const_iterator& operator++() {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        typename QList<Entry>::const_iterator m_it;
    };
    const_iterator begin() const { return const_iterator(m_members.cbegin()); }
    const_iterator end() const { return const_iterator(m_members.cend()); }

protected:
    void append(T item, const QString& key) {
        if (!key.isEmpty() && indexOfKey(key) >= 0)
            throw ComError(457, QStringLiteral("此键已经与该集合的一个元素相关联"));
        m_members.append(Entry{key, std::move(item)});
    }

private:
    qsizetype checked(int position) const {
        if (position < 1 || position > m_members.size())
            throw ComError(9, QStringLiteral("下标越界"));
        return position - 1;
    }
    qsizetype indexOfKey(const QString& key) const {
        for (qsizetype i = 0; i < m_members.size(); ++i) {
            if (!m_members[i].key.isEmpty() &&
                m_members[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    qsizetype keyed(const QString& key) const {
        const qsizetype i = indexOfKey(key);
        if (i < 0)
            throw ComError(5, QStringLiteral("无效的过程调用或参数"));
        return i;
    }

    QList<Entry> m_members;
};

// The settings rows' error trail: "<method>出错，原因可能是<reason>", further entries joined by
// " ; ".
inline void AppendSettingError(QString& errMsg, const QString& method, const QString& reason) {
    const QString text = method + QStringLiteral("出错，原因可能是") + reason;
    errMsg = errMsg.isEmpty() ? text : errMsg + QStringLiteral(" ; ") + text;
}

// Runs one UPDATE of a settings row. A write that fails or finds no row is noted in `errMsg`,
// reported with the tag "err_<method>" and answered false: never taken as saved.
bool SaveSettingRow(QString& errMsg, const QString& method, const QString& sql,
                    const Params& params, const QString& rowName);

// Settings writes that are stored whole or not at all (a dialog's save): while a batch lives,
// every SaveSettingRow runs on its connection inside one transaction, and a write that fails or
// finds no row throws ComError instead of being reported, so that the caller reports once. A
// batch destroyed without commit rolls back.
class SettingsBatch {
public:
    // Throws ComError when the team database cannot be opened.
    SettingsBatch();
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
    void commit();
    // The innermost live batch, or null.
    static SettingsBatch* active();
    Connection& connection() { return *m_conn; }

private:
    std::shared_ptr<Connection> m_conn;
    std::unique_ptr<Transaction> m_tx;
    SettingsBatch* m_outer;
};
