#pragma once

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QObject>
#include <QString>
#include <memory>

// The data control of a list: a connection string (the team database file), a record source
// (the list's SELECT), `refresh` to run it, and the resulting recordset with its current row.
// Grids bound to it show the recordset and follow its current row; pages follow it through
// `moveComplete`, which is raised synchronously inside every completed move, whether a grid, a
// page or a refresh made it.
//
// The control keeps one connection of its own, opened at the first refresh and kept while the
// connection string stays the same; statements run on `activeConnection()` are seen by the next
// refresh. A list whose first column is its table's key binds in about the time its query takes,
// however long it is (see Recordset::listFromStatement).
class Adodc : public QObject {
    Q_OBJECT
public:
    explicit Adodc(QObject* parent = nullptr);
    ~Adodc() override;

    const QString& connectionString() const { return m_connectionString; }
    void setConnectionString(const QString& path);
    // How the control's connection reads the file (see Reading); Map unless set.
    void setReading(Reading reading);
    const QString& recordSource() const { return m_recordSource; }
    // `rowSource`, when given, is the record source without its conditions (the same columns,
    // every row the record source can list, one row per key): the list's rows are read from it
    // by their key, so a long or costly condition runs once per refresh, not once per page.
    void setRecordSource(const QString& sql, const QString& rowSource = {}) {
        m_recordSource = sql;
        m_rowSource = rowSource;
    }
    const QString& rowSource() const { return m_rowSource; }
    // A column whose values the owner reads for every row (a list's member column): read in the
    // same pass as the rows themselves.
    void setKeptColumn(const QString& column) { m_keptColumn = column; }

    // What a failed refresh leaves: no open recordset and empty grids, or (a list on screen,
    // which a refused read must not blank) the recordset held before, at its row, with the
    // record sources it was read with.
    enum class OnFailure { Close, Keep };
    // Runs the record source again; the new recordset stands on its first row. Throws ComError,
    // leaving what `onFailure` says.
    void refresh(OnFailure onFailure = OnFailure::Close);
    // Releases the recordset and the connection and clears the connection string and record
    // source; the grids are empty until the next refresh. Does nothing when nothing is bound.
    void close();

    // The recordset of the last refresh. Never null: before the first refresh, after a failed
    // one and after close it is a recordset that was never opened (`isOpen()` false), whose use
    // raises error 3704.
    const std::shared_ptr<Recordset>& recordset() const { return m_recordset; }
    // The connection the recordset was read on; raises error 3704 when none is open.
    std::shared_ptr<Connection> activeConnection() const;

Q_SIGNALS:
    // The control holds a new recordset (or none): grids rebuild their columns.
    void recordsetChanged();
    // The visible rows changed in place (sort, filter, a row added): grids keep their columns.
    void rowsChanged();
    // A visible row's values were written.
    void rowChanged(int row);
    // The recordset completed a move (also the move to the first row of a refresh).
    void moveComplete();

private:
    void setRecordset(std::shared_ptr<Recordset> rs);

    QString m_connectionString;
    QString m_recordSource;
    QString m_rowSource;
    QString m_readSource, m_readRowSource; // what the recordset held was read with
    QString m_keptColumn;
    Reading m_reading = Reading::Map;
    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<Recordset> m_recordset;
};
