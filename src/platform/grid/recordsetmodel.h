#pragma once

#include "platform/db/variant.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

class Adodc;

// How a grid column shows its values.
enum class CellFormat {
    Text,    // the value's display text
    Check,   // "√" where the value is true, nothing where it is false
    Star,    // "*" where the value is true, nothing where it is false
    Percent, // "@@@%": the text right-aligned in three places, then "%"
};

// The cell text of a value in a format.
QString formatCell(const Variant& value, CellFormat format);

// The rows of a data control's recordset as a table for a QTableView: one column per result
// column, in the result's order, with a caption and a display format each. Values are read from
// the recordset only for the cells the view asks for, so a view over a long list reads the rows
// on screen and no others. Captions and formats return to their defaults (the column name, plain
// text) whenever the control binds a new recordset.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(Adodc* adodc, QObject* parent = nullptr);

    Adodc* adodc() const { return m_adodc; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    QString caption(int column) const;
    void setCaption(int column, const QString& caption);
    // While held, changed captions are told to the views once, on release, as one range: each
    // change told on its own lays a header out anew.
    void holdCaptionChanges();
    void releaseCaptionChanges();
    CellFormat format(int column) const;
    void setFormat(int column, CellFormat format);
    // The name of the result column shown in `column`.
    QString fieldName(int column) const;

Q_SIGNALS:
    // The model was reset for a new recordset (columns back to their defaults) or for a change
    // of its rows (columns kept).
    void columnsRebuilt();
    void rowsRebuilt();

private:
    void rebuild(bool newColumns);

    QPointer<Adodc> m_adodc;
    int m_rows = 0;
    struct Column {
        QString caption;
        CellFormat format = CellFormat::Text;
    };
    std::vector<Column> m_columns;
    int m_captionHolds = 0;
    int m_heldFirst = -1, m_heldLast = -1; // the columns whose captions changed while held
};
