/*
 * Reads and overwrites one row of the setting table, keeping its texts in the object's public
 * properties. Both methods first store the type and key asked for, then go to the database through
 * a local database object. A failure blanks all six properties before it is reported, so no texts
 * of an earlier row remain beside the error.
 */
#include "core/softwaresetting.h"

#include "core/database.h"
#include "core/errorreport.h"
#include "core/guarded.h"

void SoftwareSetting::blankAll() {
    const QString blank = QStringLiteral(" ");
    Set_Name = Set_Visible = Set_Value = Set_Description = Set_Type = Set_Key = blank;
}

bool SoftwareSetting::GetValue(const QString& type, const QString& key) {
    Set_Type = type;
    Set_Key = key;
    zudaravadovuvi db;
    auto rs = db.GetReadRs(
        QStringLiteral("SELECT * FROM setting WHERE set_type = ? AND set_key = ?"), {type, key});
    const auto report = [&](const ComError& e) {
        blankAll();
        ShowError(e, QStringLiteral("err_GetValue"));
    };
    return GuardedWith(report, [&] {
        // A failed query is thrown here so that it takes the same path through report as an error
        // while reading a field.
        if (!rs)
            throw ComError(ComError::ProviderError, db.ErrMsg(), QStringLiteral("Varnel"));
        const QString blank = QStringLiteral(" ");
        if (rs->eof()) {
            // A missing row is no failure: the type and key stay as asked, and only the four
            // column texts become blank.
            Set_Description = Set_Value = Set_Visible = Set_Name = blank;
            return;
        }
        auto text = [&](const char* column) {
            const Variant& v = rs->field(QString::fromLatin1(column));
            return v.isNull() ? blank : v.toText();
        };
        Set_Description = text("set_description");
        Set_Value = text("set_value");
        Set_Visible = text("set_visible");
        Set_Name = text("set_name");
    });
}

bool SoftwareSetting::WriteValue(const QString& type, const QString& key, const QString& name,
                                 const QString& visible, const QString& value,
                                 const QString& description) {
    // The properties take the new texts before the write, so after a success they hold what was
    // written without another read.
    Set_Type = type;
    Set_Key = key;
    Set_Name = name;
    Set_Visible = visible;
    Set_Value = value;
    Set_Description = description;
    zudaravadovuvi db;
    auto result = db.Execute(QStringLiteral("UPDATE setting SET set_name = ?, set_visible = ?, "
                                            "set_value = ?, set_description = ? "
                                            "WHERE set_type = ? AND set_key = ?"),
                             {name, visible, value, description, type, key});
    // A write that fails or finds no row is reported, never taken as saved.
    QString reason;
    if (!result)
        reason = db.ErrMsg();
    else if (result->rowsAffected() == 0)
        reason = QStringLiteral("没有找到设置项 %1/%2").arg(type, key);
    if (reason.isEmpty())
        return true;
    blankAll();
    ShowError(ComError::ProviderError, reason, QStringLiteral("Varnel"),
              QStringLiteral("err_WriteValue"));
    return false;
}
