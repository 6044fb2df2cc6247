/*
 * Decides on which days a repeating schedule item falls, once as SQL text and once in C++ over
 * stored values. ScheduleDayLiterals turns a day into literals, ScheduleRepeatTest builds the test
 * from them, and CreateDateCondition joins it to a member's e-mail in a WHERE clause. ScheduleDay
 * and ScheduleRepeat make the same comparisons on UTF-8 bytes, so a change to one form needs the
 * same change in the other.
 */
#include "core/schedulecondition.h"

#include "core/errorreport.h"
#include "core/global.h"
#include "core/guarded.h"
#include "platform/db/comerror.h"
#include "platform/db/dialect.h"
#include "platform/db/variant.h"

#include <QStringList>

ScheduleDayTerms ScheduleDayLiterals(const QDate& day) {
    return {sql::dateLiteral(day), sql::dateLiteral(day.addDays(1)),
            QString::number(day.dayOfWeek() % 7 + 1), // Sunday = 1, as WEEKDAY counts
            QString::number(day.day()), QString::number(day.month())};
}

QString ScheduleRepeatTest(const ScheduleDayTerms& d) {
    // A repetition has begun by the end of the day and not closed before its start.
    const QString running =
        QStringLiteral("tas_date < %1 AND tas_closedate >= %2").arg(d.next, d.start);
    const QString tests[] = {
        QStringLiteral("tas_cycle = 0 AND tas_date >= %1 AND tas_date < %2").arg(d.start, d.next),
        QStringLiteral("tas_cycle = 1 AND ") + running,
        QStringLiteral("tas_cycle = 7 AND %1 AND WEEKDAY(tas_date) = %2").arg(running, d.weekday),
        QStringLiteral("tas_cycle = 30 AND %1 AND DAY(tas_date) = %2").arg(running, d.day),
        QStringLiteral("tas_cycle = 365 AND %1 AND MONTH(tas_date) = %2 AND DAY(tas_date) = %3")
            .arg(running, d.month, d.day),
    };
    QStringList repeats;
    for (const QString& t : tests)
        repeats << u'(' + t + u')';
    // The outer parentheses keep the ORs together when a caller puts an AND before the test.
    return u'(' + repeats.join(QStringLiteral(" OR ")) + u')';
}

ScheduleDay::ScheduleDay(const QDate& day)
    : date(day)
    , start(vdate::toSql(day).toUtf8())
    , next(vdate::toSql(day.addDays(1)).toUtf8()) {}

ScheduleRepeat::ScheduleRepeat(std::optional<qint64> cycle, std::optional<QByteArray> date,
                               std::optional<QByteArray> closeDate)
    : m_cycle(cycle)
    , m_date(std::move(date))
    , m_closeDate(std::move(closeDate)) {
    if (m_date) {
        const Variant first = Variant::dateFromSql(QString::fromUtf8(*m_date));
        if (!first.isNull())
            m_first = first.toDate().date();
    }
}

bool ScheduleRepeat::fallsOn(const ScheduleDay& d) const {
    if (!m_cycle || !m_date)
        return false;
    if (*m_cycle == 0)
        return *m_date >= d.start && *m_date < d.next;
    // A missing closing date rules out a repetition, as a comparison with NULL does in SQL; the
    // one-off case above does not look at it.
    const bool running = *m_date < d.next && m_closeDate && *m_closeDate >= d.start;
    if (!running)
        return false;
    switch (*m_cycle) {
    case 1:
        return true;
    case 7:
        return m_first && m_first->dayOfWeek() == d.date.dayOfWeek();
    case 30:
        return m_first && m_first->day() == d.date.day();
    case 365:
        return m_first && m_first->month() == d.date.month() && m_first->day() == d.date.day();
    default:
        return false;
    }
}

QString CreateDateCondition(const QDate& day, const QString& memberEmail) {
    // Stays in force when the guarded block fails before the assignment, so an invalid day selects
    // no rows.
    QString condition = QStringLiteral(" WHERE 1 = 0");
    Guarded(QStringLiteral("CreateDateCondition"), [&] {
        if (!day.isValid())
            throw ComError(5, QStringLiteral("无效的过程调用或参数: 日期无效"));
        // Both places are filled in one call, so a "%2" inside the e-mail is not replaced.
        condition = QStringLiteral(" WHERE tas_e_email = %1 AND %2")
                        .arg(sql::quote(memberEmail), ScheduleRepeatTest(ScheduleDayLiterals(day)));
    });
    return condition;
}

QString CreateDateCondition(const QDate& day) {
    return CreateDateCondition(day, g_SelectEmail);
}

int DaysOfMonth(int year, int month) {
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        // 1900 divides by 100 but not by 400 and gives 28; 2000 gives 29.
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
        return 0;
    }
}
