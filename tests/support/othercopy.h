#pragma once

#include <QProcess>
#include <QString>

// A second copy of the program in a process of its own (varnel-test-child copy), which runs one
// statement at a time when told; it ends as the program does, closing its handle. Only for the
// test programs that know the child (VARNEL_TEST_CHILD).
class OtherCopy {
public:
    explicit OtherCopy(const QString& path) {
        m_process.start(QStringLiteral(VARNEL_TEST_CHILD),
                        {QStringLiteral("copy"), QStringLiteral("-"), path});
    }
    ~OtherCopy() { end(); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // "ok" and the first value (or the rows changed), or "refused:" and the message shown.
    QString run(const QString& sql) {
        send(sql);
        return answer();
    }
    // Tells it `sql` without waiting for its answer, which answer() reads.
    void send(const QString& sql) {
        m_process.write(sql.toUtf8() + '\n');
        m_process.waitForBytesWritten(30000);
    }
    QString answer() {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Ends it as kill -9 does: no handle closes, its log and index stay.
    void kill() {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    // Whether it ended cleanly.
    bool end() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            m_ended = m_process.waitForFinished(30000) &&
                      m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        }
        return m_ended;
    }

private:
    QProcess m_process;
    bool m_ended = false;
};
