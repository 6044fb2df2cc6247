#include "home/form_scope.h"

#include "core/dialogparts.h"
#include "core/global.h"
#include "core/guarded.h"
#include "home/homepage.h"
#include "home/scopechoice.h"
#include "platform/ui/seams.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// No exception may leave a click: a member table that cannot be read is reported.
const QString kTag = QStringLiteral("form_scope");

} // namespace

form_scope::form_scope(QWidget* parent)
    : QDialog(parent) {
    setUpFixedDialog(this, QStringLiteral("form_scope"), QStringLiteral("选择查询人员范围"), 5685,
                     3795);
    setFont(pageFont());

    Opt_All = new QRadioButton(QStringLiteral("全部工作人员"), this);
    Opt_All->setObjectName(QStringLiteral("Opt_All"));
    placeTwips(Opt_All, 210, 120, 1560, 300);
    Opt_Somebody = new QRadioButton(QStringLiteral("选择一个查询对象"), this);
    Opt_Somebody->setObjectName(QStringLiteral("Opt_Somebody"));
    placeTwips(Opt_Somebody, 210, 495, 3390, 300);

    Lst_Employee = new QListWidget(this);
    Lst_Employee->setObjectName(QStringLiteral("Lst_Employee"));
    Lst_Employee->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(Lst_Employee, 450, 855, 5040, 2370);

    Cmd_Exit = new QPushButton(QStringLiteral("确定"), this);
    Cmd_Exit->setObjectName(QStringLiteral("Cmd_Exit"));
    placeTwips(Cmd_Exit, 4305, 3300, 1185, 420);
    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setPointSizeF(8.25);
    Cmd_Exit->setFont(sans);

    // `clicked` comes from the user only; the load selects an option and runs its click itself.
    connect(Opt_All, &QRadioButton::clicked, this, [this] { Opt_All_Click(); });
    connect(Opt_Somebody, &QRadioButton::clicked, this, [this] { Opt_Somebody_Click(); });
    // A new current line, by mouse, by keyboard or by the program, is a click on the list.
    connect(Lst_Employee, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            Lst_Employee_Click();
    });
    connect(Cmd_Exit, &QPushButton::clicked, this, [this] { Cmd_Exit_Click(); });

    Form_Load();
}

void form_scope::Choose(QWidget* owner) {
    form_scope dialog(owner);
    ui::dialogs().exec(&dialog);
}

void form_scope::Form_Load() {
    Guarded(kTag, [this] {
        const QList<scope_choice::MemberLine> lines = scope_choice::MemberLines();
        const QSignalBlocker quiet(Lst_Employee);
        Lst_Employee->clear();
        for (const scope_choice::MemberLine& line : lines) {
            auto* item = new QListWidgetItem(line.text, Lst_Employee);
            item->setData(Qt::UserRole, line.id);
        }
    });
    if (g_SelectScope == 0) {
        Opt_All->setChecked(true);
        Opt_All_Click();
    } else if (g_SelectScope == 1) {
        Opt_Somebody->setChecked(true);
        Opt_Somebody_Click();
    }
    // Neither option when the scope holds any other value; the list stays disabled then.
    if (g_SelectScope != 1)
        Lst_Employee->setEnabled(false);
}

void form_scope::Opt_All_Click() {
    Guarded(kTag, [] { scope_choice::ChooseWholeTeam(); });
    Lst_Employee->setEnabled(false);
}

void form_scope::Opt_Somebody_Click() {
    if (Lst_Employee->count() == 0)
        return;
    Lst_Employee->setEnabled(true);
    if (Lst_Employee->currentRow() == 0)
        Lst_Employee_Click(); // already the current line: no change to signal
    else
        Lst_Employee->setCurrentRow(0);
}

void form_scope::Lst_Employee_Click() {
    QListWidgetItem* item = Lst_Employee->currentItem();
    if (!item)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    Guarded(kTag, [id] { scope_choice::ChooseMember(id); });
}

void form_scope::Cmd_Exit_Click() {
    home_page::RefreshScopePrompts();
    accept();
}
