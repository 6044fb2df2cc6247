#include "core/imagelist.h"

#include <QFile>
#include <QPixmapCache>

// The resource file lives in a static library, so its registration has to be referenced.
static void initImages() {
    Q_INIT_RESOURCE(images);
}

void InitCoreResources() {
    static const bool done = (initImages(), true);
    (void)done;
}

QString ImageList::Path(const QString& key) const {
    InitCoreResources();
    const QString folder = QString::fromLatin1(m_folder);
    return folder.isEmpty() ? QStringLiteral(":/images/%1.svg").arg(key)
                            : QStringLiteral(":/images/%1/%2.svg").arg(folder, key);
}

bool ImageList::HasKey(const QString& key) const {
    return !key.isEmpty() && QFile::exists(Path(key));
}

QIcon ImageList::Picture(const QString& key) const {
    return HasKey(key) ? QIcon(Path(key)) : QIcon();
}

QPixmap ImageList::Pixmap(const QString& key) const {
    // Drawn from its SVG once: the status bar shows its progress pictures again and again.
    const QString path = Path(key);
    const QString cacheKey =
        path + u'@' + QString::number(m_size.width()) + u'x' + QString::number(m_size.height());
    QPixmap pixmap;
    if (!QPixmapCache::find(cacheKey, &pixmap)) {
        pixmap = Picture(key).pixmap(m_size);
        QPixmapCache::insert(cacheKey, pixmap);
    }
    return pixmap;
}
