#pragma once

#include <QFile>
#include <QtGlobal>
#include <malloc.h>

// How far the process's resident memory rose above where it stood when this was made: the kernel's high-water
// mark is set back to the present first, and memory freed before is handed back, so the figure is the work's own.
class PeakMemory {
public:
    PeakMemory()
    {
        malloc_trim(0);
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_start = statusKilobytes("VmRSS:");
    }

    // Megabytes the peak rose by since construction; 0 where the system does not tell.
    double growthMB() const { return qMax<qint64>(0, statusKilobytes("VmHWM:") - m_start) / 1024.0; }

private:
    static qint64 statusKilobytes(const QByteArray& field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }

    qint64 m_start = 0;
};
