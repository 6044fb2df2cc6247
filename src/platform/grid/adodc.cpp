#include "platform/grid/adodc.h"

#include "platform/db/comerror.h"

Adodc::Adodc(QObject* parent)
    : QObject(parent)
    , m_recordset(std::make_shared<Recordset>()) {}

Adodc::~Adodc() {
    // The recordset may outlive the control in a caller's hands; it must not call back here.
    m_recordset->setEvents({});
}

void Adodc::setConnectionString(const QString& path) {
    if (path != m_connectionString)
        m_connection.reset();
    m_connectionString = path;
}

void Adodc::setReading(Reading reading) {
    if (reading != m_reading)
        m_connection.reset();
    m_reading = reading;
}

void Adodc::setRecordset(std::shared_ptr<Recordset> rs) {
    m_recordset->setEvents({});
    m_recordset = std::move(rs);
    m_recordset->setEvents({[this] { Q_EMIT moveComplete(); },
                            [this](int row) { Q_EMIT rowChanged(row); },
                            [this] { Q_EMIT rowsChanged(); }});
    Q_EMIT recordsetChanged();
}

void Adodc::refresh(OnFailure onFailure) {
    try {
        // Kept from one refresh to the next, with its handle's schema read and its map of the file.
        if (!m_connection)
            m_connection = Connection::open(m_connectionString, m_reading);
        if (m_recordSource.trimmed().isEmpty())
            throw ComError(ComError::ProviderError, QStringLiteral("命令文本没有设置为命令对象。"),
                           QStringLiteral("Adodc"));
        setRecordset(m_connection->queryList(m_recordSource, m_keptColumn, m_rowSource));
        m_readSource = m_recordSource;
        m_readRowSource = m_rowSource;
    } catch (const ComError&) {
        if (onFailure == OnFailure::Keep && m_recordset->isOpen()) {
            // The sources name the rows shown again: a double click opens what the list shows.
            m_recordSource = m_readSource;
            m_rowSource = m_readRowSource;
        } else {
            setRecordset(std::make_shared<Recordset>());
        }
        throw;
    }
    Q_EMIT moveComplete();
}

void Adodc::close() {
    if (!m_recordset->isOpen() && !m_connection)
        return;
    setRecordset(std::make_shared<Recordset>());
    m_connection.reset();
    m_connectionString.clear();
    m_recordSource.clear();
    m_rowSource.clear();
}

std::shared_ptr<Connection> Adodc::activeConnection() const {
    if (!m_recordset->isOpen() || !m_connection)
        throw ComError(ComError::ObjectClosed, QStringLiteral("对象关闭时，不允许操作。"),
                       QStringLiteral("Adodc"));
    return m_connection;
}
