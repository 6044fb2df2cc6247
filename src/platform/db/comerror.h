#pragma once

#include "platform/db/fault.h"

#include <QString>
#include <exception>

// The error that data access and record code raise: number, description and source, as the
// error handlers of the program report them through ShowError.
class ComError : public std::exception {
public:
    ComError(long number, QString description, QString source = QStringLiteral("Varnel"),
             storage::Fault fault = storage::Fault::Other)
        : m_number(number)
        , m_description(std::move(description))
        , m_source(std::move(source))
        , m_fault(fault)
        , m_what(m_description.toUtf8()) {}

    long number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    // What the data layer found wrong with the file, for a caller whose next step depends on it
    // (whether trying again can help): told by storage::DatabaseError and SchemaGapError, Other
    // for any other error.
    storage::Fault fault() const { return m_fault; }
    const char* what() const noexcept override { return m_what.constData(); }

    // Well-known error numbers of the data layer.
    enum : long {
        InvalidUseOfNull = 94,
        TypeMismatch = 13,
        NoCurrentRecord = 3021,
        ItemNotFound = 3265,
        ObjectClosed = 3704,
        ProviderError = -2147467259, // 0x80004005, what a failed statement reports
    };

    static ComError invalidUseOfNull() {
        return {InvalidUseOfNull, QStringLiteral("无效使用 Null")};
    }
    static ComError typeMismatch() { return {TypeMismatch, QStringLiteral("类型不匹配")}; }

private:
    long m_number;
    QString m_description;
    QString m_source;
    storage::Fault m_fault;
    QByteArray m_what;
};

// Runs `body`; an error it raises reaches `report` as a ComError: a ComError as raised, any other
// exception (out of memory, a failed code-page conversion, a reader's invalid argument) as a
// provider error with its text. No exception leaves it, so none leaves a Qt slot. Returns whether
// the body finished. Code above the platform layer reaches it through core/guarded.h.
template <class Body, class Report> bool CatchAsComError(Body&& body, Report&& report) {
    try {
        body();
        return true;
    } catch (const ComError& e) {
        report(e);
    } catch (const std::exception& e) {
        report(ComError(ComError::ProviderError, QString::fromUtf8(e.what()),
                        QStringLiteral("Varnel")));
    }
    return false;
}
