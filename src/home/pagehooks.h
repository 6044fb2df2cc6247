#pragma once

#include <QString>
#include <functional>

class QWidget;

// What the home page, the scope dialog and the member deletion call on the forms of other
// pages. A page form offers an operation by implementing its interface; the callers find the
// forms in the page-form registry and skip a form that is not built or does not offer it.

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
// `owner`; set by the settings pages once they exist (none: the link does nothing).
std::function<void(QWidget* owner)>& InterfaceSettingsDialog();
