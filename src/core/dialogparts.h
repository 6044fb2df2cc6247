#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>

class QDialog;
class QFontMetrics;
class QGroupBox;
class QLabel;
class QWidget;

// Helpers shared by the program's own fixed-size dialogs.

// Places `widget` by a layout in twips: left, top, width and height.
void placeTwips(QWidget* widget, int left, int top, int width, int height);

// The pages' usual font: the CJK serif face ("宋体") at 9.75 points.
QFont pageFont(bool bold = false);
// The look of a page form: the usual font, and a `background` filled behind its controls.
void setPageLook(QWidget* page, const QColor& background = Qt::white);

// A white dialog of a fixed inside size in twips, with a title bar and a close button only,
// centred on the screen and written in the program's usual font.
void setUpFixedDialog(QDialog* dialog, const QString& objectName, const QString& caption, int width,
                      int height);

// A label with an object name, placed in twips; a text longer than its width wraps between words
// (a WordWrapLabel).
QLabel* addLabel(QWidget* parent, const QString& objectName, const QString& text, int left, int top,
                 int width, int height);

// Room for texts in the font in use; each control keeps its place (left and top).

// Where the strokes of `text` end, in pixels from its start.
int inkExtent(const QFontMetrics& metrics, const QString& text);
// Grows `label` to what its text needs: a word-wrapped label in height at its width, another in
// width. A size that holds the text already stays.
void growToText(QLabel* label);
// Grows `widget` in width to what its size hint asks (a button's or option's text with its
// margins), keeping its place. A width that holds it already stays.
void growToHint(QWidget* widget);
// Shows the caption `name` and its full-width colon in `label`, whose room is fixed by the
// controls around it: whole when it fits, else the name cut with "…" before the colon, the whole
// caption in the label's tooltip. The room is the label's width, up to a pixel before a shown
// sibling that stands in the label's rectangle (an icon beside a caption).
void setFittedCaption(QLabel* label, const QString& name);
// Draws `frame`'s caption on its top border, the frame line broken behind the caption.
void captionOnBorder(QGroupBox* frame);

// Every text box within `root` (the edit parts of combos and date pickers too) shows the beginning
// of its text, as a fresh box does, not the end where setting a text leaves the cursor.
void showTextStarts(QWidget* root);

// Makes a click on `widget` (a label showing an address) open `url` through the desktop's
// opener, with a pointing-hand cursor over it.
void openOnClick(QWidget* widget, const QUrl& url);
