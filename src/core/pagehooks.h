#pragma once

#include <QString>
#include <functional>

class QWidget;

// What one layer calls on the forms and dialogs of a higher one (the home page on the page sets,
// the page sets on the tools). A page form offers an operation by implementing its interface;
// the callers find the forms in the page-form registry and skip a form that is not built or does
// not offer it. A dialog hook is a function that the layer building the dialog sets at start-up
// (app/registration.cpp); while none is set, asking for the dialog does nothing.

// A form whose captions follow the interface settings; the top bars also show the scope prompt.
class InterfaceForm {
public:
    virtual ~InterfaceForm() = default;
    virtual void InitInterface() = 0;
};

// A top bar's keyword search: puts the text into its own search box and runs it as on Enter,
// which shows the kind's result page.
class HomePageSearchTarget {
public:
    virtual ~HomePageSearchTarget() = default;
    virtual void Home_Page_Search(const QString& pStr) = 0;
};

// A form that binds a grid to the team database through a data control: Close_Adodc lets the
// control's recordset and connection go; the form binds again the next time it loads its data.
// Errors it does not report itself pass to the caller.
class DataControlForm {
public:
    virtual ~DataControlForm() = default;
    virtual void Close_Adodc() = 0;
};

// The interface-customisation dialog that the home page's link "设定软件界面" shows modally over
// `owner`; set by the options tool.
std::function<void(QWidget* owner)>& InterfaceSettingsDialog();

// The label-printing dialog that the contact pages show modally over `owner`; set by the label
// tool.
std::function<void(QWidget* owner)>& LabelPrintDialog();

// What a top bar's comment link hands to the comment dialog: the record (kind code, name, member
// e-mail and member id) and its comments as stored now.
struct CommentRequest {
    int ObjType = 0;
    QString ObjName;
    QString Rec_Email;
    qint32 Rec_ID = 0;
    QString Old_Comments;
};
// The comment dialog of every kind's top bar: asks for a comment on the request's record and
// stores it.
std::function<void(const CommentRequest&)>& CommentDialog();
