#include "app/storage/mappedfile.h"

#include <QFileInfo>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace ks::app {

MappedFile::MappedFile(const QString& path, qint64 maxSize)
    : file_(path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    fileSize_ = info.size();
    if (!info.isFile()) {
        status_ = Status::NotRegular;
        return;
    }
    if (fileSize_ > maxSize) {
        status_ = Status::TooLarge;
        return;
    }
    if (!file_.open(QIODevice::ReadOnly))
        return;
    // The size again from the open file: it may have changed since it was looked at.
    const qint64 size = file_.size();
    if (size > maxSize) {
        fileSize_ = size;
        status_ = Status::TooLarge;
        return;
    }
    if (size > kMapAbove) {
        if (uchar* mapped = file_.map(0, size)) {
            bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size);
            mapped_ = true;
            status_ = Status::Ok;
            return;
        }
    }
    // Small files, and file systems that cannot map; read() never returns more than asked.
    bytes_ = file_.read(size);
    if (bytes_.size() != size) {
        bytes_.clear();
        return;
    }
    status_ = Status::Ok;
}

void MappedFile::populate() const
{
#if defined(Q_OS_LINUX)
#if !defined(MADV_POPULATE_READ)
    constexpr int MADV_POPULATE_READ = 22;
#endif
    // Only a mapping starts on a page boundary; bytes read whole are in memory already.
    if (mapped_)
        ::madvise(const_cast<char*>(bytes_.constData()), size_t(bytes_.size()),
                  MADV_POPULATE_READ);
#endif
}

} // namespace ks::app
