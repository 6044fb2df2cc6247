// The sums of the revenue export of accounts and contacts are exact to the ten-thousandth, whether
// SQLite stored an amount as an integer or as a real: a CURRENCY column keeps a whole amount as an
// integer, so a division of whole amounts must not become an integer division.
#include "con_fixture.h"

namespace {

struct SumsCase {
    const char* what;
    Variant estimate, quantity;
    int probability;
    Variant outlay1, outlay2;
    const char* stored; // the storage class SQLite picks for the expected amount
    const char* sums;   // total outlay, expected sales, weighted expected sales
};

const SumsCase kCases[] = {
    {"whole amounts", Variant::currency(2001), Variant::currency(4), 80, Variant::currency(150),
     Variant::currency(20), "integer", "170,8004,6403.2"},
    {"amounts with decimals", Variant::currency(2001.5), Variant::currency(4), 80,
     Variant::currency(0.1), Variant::currency(0.2), "real", "0.3,8006,6404.8"},
    {"a weighted sum beyond four decimals", Variant::currency(1234.5678), Variant::currency(1), 1,
     Variant(), Variant::currency(7), "real", "7,1234.5678,12.3457"},
    {"small amounts with whole ones", Variant::currency(0.1), Variant::currency(3), 33,
     Variant::currency(1), Variant::currency(0.05), "real", "1.05,0.3,0.099"},
};

struct KindCase {
    Kind kind;
    int page;
    const char* taskLinks;
    const char* oppLinks;
    const char* idColumn; // of the record in both link tables
};

const KindCase kKinds[] = {
    {Kind::Account, 12, "accounts_tasks", "opportunities_accounts", "acc_id1"},
    {Kind::Contact, 22, "contacts_tasks", "opportunities_contacts", "con_id1"},
};

class ExportSumsTest : public ContactPagesTest {
protected:
    // Account anna/9 and contact anna/9, each linked to anna's schedule items 9 and 10 and her
    // opportunity 9.
    ExportSumsTest() {
        account(kAnna, 9, {{"acc_name", "九号客户"}});
        contact(kAnna, 9, {{"con_lastname", "九号"}});
        link(QStringLiteral("accounts_contacts"), "acc_id1", 9, "con_id1", 9, kAnna);
        insert(QStringLiteral("tasks"), {{"tas_e_email", kAnna}, {"tas_id", 9}});
        insert(QStringLiteral("tasks"), {{"tas_e_email", kAnna}, {"tas_id", 10}});
        insert(QStringLiteral("opportunities"), {{"opp_e_email", kAnna}, {"opp_id", 9}});
        for (const KindCase& k : kKinds) {
            link(k.taskLinks, k.idColumn, 9, "tas_id1", 9, kAnna);
            link(k.taskLinks, k.idColumn, 9, "tas_id1", 10, kAnna);
            link(k.oppLinks, "opp_id1", 9, k.idColumn, 9, kAnna);
        }
    }

    void amounts(const SumsCase& c) {
        exec(QStringLiteral("UPDATE opportunities SET opp_estimate_sale = ?, opp_sale = ?, "
                            "opp_succeed_probability = ? WHERE opp_e_email = ? AND opp_id = 9"),
             {c.estimate, c.quantity, c.probability, kAnna});
        exec(QStringLiteral("UPDATE tasks SET tas_outlay = ? WHERE tas_e_email = ? AND tas_id = 9"),
             {c.outlay1, kAnna});
        exec(
            QStringLiteral("UPDATE tasks SET tas_outlay = ? WHERE tas_e_email = ? AND tas_id = 10"),
            {c.outlay2, kAnna});
    }
};

} // namespace

TEST_F(ExportSumsTest, ExactToTheTenThousandthWhateverTheStorageClass) {
    int file = 0;
    for (const SumsCase& c : kCases) {
        amounts(c);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT typeof(opp_estimate_sale) FROM "
                                              "opportunities WHERE opp_e_email = ? AND opp_id = 9"),
                               {kAnna})
                      .str(),
                  QLatin1String(c.stored))
            << c.what;
        for (const KindCase& k : kKinds) {
            SCOPED_TRACE(std::string(c.what) + " / " + kindInfo(k.kind).table.toStdString());
            show(k.page);
            markRecord(k.kind, kAnna, 9);
            auto& list = dynamic_cast<listpages::ListForm&>(*pageForms().form(
                k.kind == Kind::Account ? FormId::form_acc_all : FormId::form_con_all));
            const QByteArray bytes = exportFile(list, listpages::ExportRevenue,
                                                QStringLiteral("sums%1.csv").arg(++file));
            EXPECT_TRUE(bytes.endsWith(QByteArray(",") + c.sums + "\r\n"))
                << bytes.right(40).data();
        }
    }
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}
