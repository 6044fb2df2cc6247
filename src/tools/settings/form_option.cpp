/*
 * Edits one pick list through a grid bound to a data control and a single text box. Edit builds
 * the dialog on the stack, gives it the list's keys and heading and calls ShowForm, which loads
 * the rows and then runs modally. Two flags steer what follows: m_newEntry decides whether a save
 * inserts a choice or changes the current row, and m_follow decides whether the box copies the row
 * the data control stands on. Handlers that refresh the list hold m_follow at false meanwhile, so
 * that row moves do not overwrite the box.
 */
#include "tools/settings/form_option.h"

#include "core/dialogparts.h"
#include "core/global.h"
#include "core/guarded.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/seams.h"
#include "tools/settings/optionlist.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kTag = QStringLiteral("Option Err_");

// A handler's errors are reported under the form's tag and the procedure's name.
template <class Body> void guarded(const QString& procedure, Body&& body) {
    // Tag and name are joined as they stand: a failure in cmd_save_Click goes under "Option
    // Err_cmd_save_Click".
    Guarded(kTag + procedure, std::forward<Body>(body));
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    placeTwips(button, left, top, 1215, 375);
    return button;
}

// The display name of the kinds whose tag lists the detail forms edit.
QString kindCaption(const QString& object) {
    // The captions are globals read on each call, so a heading uses the names in force when the
    // dialog opens.
    if (object == QLatin1String("acc"))
        return g_AccCaption;
    if (object == QLatin1String("con"))
        return g_ConCaption;
    if (object == QLatin1String("opp"))
        return g_OppCaption;
    if (object == QLatin1String("sch"))
        return g_SchCaption;
    if (object == QLatin1String("doc"))
        return g_DocCaption;
    // An unknown code gives an empty caption, which leaves Edit with the bare "的" as its prefix.
    return {};
}

} // namespace

form_option::form_option(QWidget* owner)
    : QDialog(owner) {
    setUpFixedDialog(this, QStringLiteral("form_option"), QStringLiteral("Varnel选项设置"), 6255,
                     4200);
    // Half of the dialog's own size is taken off the owner's centre, so this has to come after the
    // size is set.
    if (owner)
        move(owner->geometry().center() - rect().center());
    setFont(pageFont());

    Adodc1 = new Adodc(this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    lbl_opt_name = addLabel(this, QStringLiteral("lbl_opt_name"), QString(), 210, 240, 2655, 375);
    dg_listall = new DataGrid(this);
    dg_listall->setObjectName(QStringLiteral("dg_listall"));
    placeTwips(dg_listall, 210, 720, 3255, 3255);
    // The grid works on the same data control that currentText and currentId read, so save and
    // delete act on the row the grid stands on.
    dg_listall->setDataSource(Adodc1);
    lbl_option = addLabel(this, QStringLiteral("lbl_option"), QString(), 3810, 240, 2295, 255);
    txt_option = new QLineEdit(this);
    txt_option->setObjectName(QStringLiteral("txt_option"));
    placeTwips(txt_option, 3810, 720, 2295, 330);
    cmd_add = addButton(this, "cmd_add", QStringLiteral("增加"), 4890, 2145);
    cmd_save = addButton(this, "cmd_save", QStringLiteral("保存"), 4890, 2625);
    cmd_delete = addButton(this, "cmd_delete", QStringLiteral("删除"), 4875, 3105);
    cmd_exit = addButton(this, "cmd_exit", QStringLiteral("退出"), 4890, 3600);

    connect(cmd_add, &QPushButton::clicked, this, [this] { cmd_add_Click(); });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmd_delete, &QPushButton::clicked, this, [this] { cmd_delete_Click(); });
    // Leaving drops any text in the box that has not been saved.
    connect(cmd_exit, &QPushButton::clicked, this, [this] { accept(); });
    connect(dg_listall, &DataGrid::mouseDown, this, [this] { firstTouch(); });
    connect(dg_listall, &DataGrid::keyDown, this, [this](int*) { firstTouch(); });
    connect(Adodc1, &Adodc::moveComplete, this, [this] { rowChange(); });
}

void form_option::Edit(QWidget* owner, const QString& object, const QString& name,
                       const QString& heading) {
    form_option dialog(owner);
    dialog.pOpt_Object = object;
    dialog.pOpt_Name = name;
    // The heading is the kind's display name, "的" and the list's caption.
    const QString prefix = kindCaption(object) + QStringLiteral("的");
    dialog.pObject = kindCaption(object);
    // With the caption "客户", the heading "客户的类型" gives pName "类型"; a heading without the prefix is
    // kept whole.
    dialog.pName = heading.startsWith(prefix) ? heading.mid(prefix.size()) : heading;
    dialog.ShowForm();
}

void form_option::ShowForm() {
    Load();
    ui::dialogs().exec(this);
}

// Trims the two keys in place because the query here and the later add, rename and remove use the
// same members. A filled list opens with an empty box, ready for a new choice; an empty list opens
// with the box disabled until cmd_add_Click enables it.
void form_option::Load() {
    pOpt_Object = pOpt_Object.trimmed();
    pOpt_Name = pOpt_Name.trimmed();
    lbl_opt_name->setText(pObject + QStringLiteral("的") + pName);
    lbl_option->setText(pName);
    guarded(QStringLiteral("ShowForm"), [this] {
        Adodc1->setConnectionString(g_ConnString);
        Adodc1->setRecordSource(options::ListQuery(pOpt_Object, pOpt_Name));
        // Row moves raised by the refresh must find this false, or rowChange would put a row's
        // text in the box and clear m_newEntry.
        m_follow = false;
        Adodc1->refresh();
        layoutGrid();
        if (Adodc1->recordset()->recordCount() > 0) {
            txt_option->clear();
            m_newEntry = true;
        } else {
            txt_option->setEnabled(false);
        }
    });
}

void form_option::layoutGrid() {
    // The lines below address columns 0 to 3, so a narrower result is left alone. Width zero hides
    // a column but leaves its field readable in the recordset.
    if (dg_listall->columnCount() < 4)
        return;
    dg_listall->column(0).setWidth(0);
    dg_listall->column(1).setCaption(QStringLiteral("选项描述"));
    dg_listall->column(1).setWidth(195);
    dg_listall->column(2).setWidth(0);
    dg_listall->column(3).setWidth(0);
}

// nullText replaces a null description only; with no current row the result is empty whatever was
// passed.
QString form_option::currentText(const QString& nullText) const {
    const auto& rs = Adodc1->recordset();
    if (!rs->isOpen() || rs->recordCount() == 0 || rs->bof() || rs->eof())
        return {};
    const Variant& v = rs->field(QStringLiteral("opt_description"));
    return v.isNull() ? nullText : v.toText();
}

// Zero means that there is no current row; cmd_save_Click and cmd_delete_Click test for it before
// they change one.
qint64 form_option::currentId() const {
    const auto& rs = Adodc1->recordset();
    if (!rs->isOpen() || rs->recordCount() == 0 || rs->bof() || rs->eof())
        return 0;
    return rs->field(QStringLiteral("opt_id")).toLong();
}

// Writes nothing until the save. The box must be enabled before setFocus, since a disabled widget
// does not take the focus.
void form_option::cmd_add_Click() {
    txt_option->clear();
    txt_option->setEnabled(true);
    m_newEntry = true;
    txt_option->setFocus();
}

void form_option::cmd_save_Click() {
    guarded(QStringLiteral("cmd_save_Click"), [this] {
        const QString text = txt_option->text();
        const qint64 id = m_newEntry ? 0 : currentId();
        if (!m_newEntry && id == 0) {
            m_newEntry = false;
            return; // no row to change
        }
        auto conn = Adodc1->activeConnection();
        const QString problem = options::Problem(*conn, pOpt_Object, pOpt_Name, text, id);
        if (!problem.isEmpty()) {
            m_newEntry = false;
            ui::message(problem, ui::Icon::Information);
            return;
        }
        if (m_newEntry) {
            m_follow = false;
            const qint64 added = options::Add(*conn, pOpt_Object, pOpt_Name, text);
            requery(added);
            // After an add the box follows the grid, even if the grid has not been touched yet; a
            // rename below restores the state it found.
            m_follow = true;
        } else {
            options::Rename(*conn, id, pOpt_Object, pOpt_Name, text);
            const bool follow = m_follow;
            m_follow = false;
            requery(id);
            m_follow = follow;
        }
        m_newEntry = false;
    });
}

// While m_newEntry is set, the button only empties the box. That includes the moment after a
// filled list opens: a row must be touched in the grid before it can be deleted.
void form_option::cmd_delete_Click() {
    if (m_newEntry) {
        txt_option->clear();
        return;
    }
    guarded(QStringLiteral("cmd_delete_Click"), [this] {
        const qint64 id = currentId();
        if (id != 0) {
            options::Remove(*Adodc1->activeConnection(), id, pOpt_Object, pOpt_Name);
            const bool follow = m_follow;
            m_follow = false;
            // Passing 0 asks for no particular row, so the recordset stays where the refresh
            // leaves it.
            requery(0);
            m_follow = follow;
            // The next save adds a choice: it never writes to the row just deleted, nor
            // silently to the row the list now stands on.
            txt_option->clear();
            m_newEntry = true;
        }
        // Has to follow the block above, which sets m_newEntry. Deleting one of two choices leaves
        // the box ready for an add; deleting the last one disables it and clears the flag again,
        // as when an empty list is loaded.
        if (Adodc1->recordset()->recordCount() == 0) {
            txt_option->clear();
            txt_option->setEnabled(false);
            m_newEntry = false;
        }
    });
}

void form_option::requery(qint64 id) {
    Adodc1->refresh();
    layoutGrid();
    const auto& rs = Adodc1->recordset();
    if (id == 0 || rs->recordCount() == 0)
        return;
    // Returning from inside the loop leaves the recordset on the match. A miss ends past the last
    // row, where currentId would give 0, hence the moveFirst below.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        if (rs->field(QStringLiteral("opt_id")).toLong() == id)
            return;
    }
    rs->moveFirst();
}

// Only a touch that finds m_follow false copies the current row and ends the new entry; later
// touches leave both alone, and rowChange does the work.
void form_option::firstTouch() {
    if (!m_follow) {
        txt_option->setText(currentText(QString()));
        m_newEntry = false;
    }
    m_follow = true;
}

void form_option::rowChange() {
    if (!m_follow)
        return;
    // A null description shows as one space here, but as an empty box in firstTouch.
    txt_option->setText(currentText(QStringLiteral(" ")));
    m_newEntry = false;
}

void form_option::Close_Adodc() {
    Adodc1->close();
}
