#pragma once

#include <QString>

// One row of the program settings table `setting`, read by type and key or overwritten.
// `g_ProgramSetting` is the shared instance; its texts hold until the next call by anybody.
class SoftwareSetting {
public:
    // Reads the row into the properties; a missing row reads " " in every text. False (after an
    // error report) when the row cannot be read.
    bool GetValue(const QString& type, const QString& key);
    // Overwrites name, visible flag, value and description of the row. False, after an error
    // report, when the write fails or no row has that type and key.
    bool WriteValue(const QString& type, const QString& key, const QString& name,
                    const QString& visible, const QString& value, const QString& description);

    QString Set_Type;
    QString Set_Key;
    QString Set_Name;
    QString Set_Visible;
    QString Set_Value;
    QString Set_Description;

private:
    void blankAll();
};

inline SoftwareSetting g_ProgramSetting;
