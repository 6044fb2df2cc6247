#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// A set of pictures looked up by key, drawn from the program's resources
// (":/images/<folder>/<key>.svg"; the logos lie at ":/images/<key>.svg").
class ImageList {
public:
    ImageList(const char* folder, int width, int height)
        : m_folder(folder)
        , m_size(width, height) {}

    bool HasKey(const QString& key) const;
    // An empty icon or pixmap for an unknown key. A pixmap is drawn once and then kept (in
    // QPixmapCache).
    QIcon Picture(const QString& key) const;
    QPixmap Pixmap(const QString& key) const;
    QString Path(const QString& key) const;
    // The pictures' size in pixels; list views take their row height from it.
    QSize ImageSize() const { return m_size; }

private:
    const char* m_folder;
    QSize m_size;
};

// Makes the program's pictures available (once); ImageList does it by itself.
void InitCoreResources();
