#include "core/imagelist.h"

#include <QFile>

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
    return Picture(key).pixmap(m_size);
}
