/*
 * Reports whether Qt reads the running system as Windows 5.1.
 */
#include "base/core/Platform.h"

#include <QOperatingSystemVersion>

bool IsWindowsXP()
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    return os.type() == QOperatingSystemVersion::Windows && os.majorVersion() == 5 &&
           os.minorVersion() == 1;
}
