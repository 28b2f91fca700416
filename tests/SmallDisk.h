// A small tmpfs mounted for a test's lifetime, so a disk can really be
// filled; only the superuser can mount one, elsewhere the test skips.
#pragma once

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class TSmallDisk {
public:
    explicit TSmallDisk(const QString& Where) : FWhere(Where) {
        FMounted = geteuid() == 0 && QDir().mkpath(Where) &&
                   ::mount("tessavane-test", QFile::encodeName(Where).constData(), "tmpfs", 0,
                           "size=256k") == 0;
    }
    ~TSmallDisk() {
        if (FMounted)
            ::umount2(QFile::encodeName(FWhere).constData(), MNT_DETACH);
    }
    bool Mounted() const { return FMounted; }
    // Fills what is left with one file, all but about Leave bytes.
    void Fill(qint64 Leave = 0) const {
        QFile Filler(FWhere + "/filler");
        ASSERT_TRUE(Filler.open(QIODevice::WriteOnly));
        const QByteArray Block(4096, 'x');
        const auto Free = [this] {
            struct statvfs Status {};
            ::statvfs(QFile::encodeName(FWhere).constData(), &Status);
            return qint64(Status.f_bavail) * qint64(Status.f_frsize);
        };
        while (Free() > Leave && Filler.write(Block) == Block.size() && Filler.flush()) {
        }
    }

private:
    QString FWhere;
    bool FMounted = false;
};
