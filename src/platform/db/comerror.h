#pragma once

#include <QString>
#include <exception>

// The error that data access and record code raise: number, description and source, as the
// error handlers of the program report them through ShowError.
class ComError : public std::exception {
public:
    ComError(long number, QString description, QString source = QStringLiteral("Varnel"))
        : m_number(number)
        , m_description(std::move(description))
        , m_source(std::move(source))
        , m_what(m_description.toUtf8()) {}

    long number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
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
    QByteArray m_what;
};
