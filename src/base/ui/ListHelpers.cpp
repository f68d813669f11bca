/*
 * Select a combo entry by its exact text or by numeric item data, and read the selected entry's
 * data as a number; a null combo changes nothing.
 */
#include "base/ui/ListHelpers.h"

void SelectListItemByText(QComboBox* list, const QString& text)
{
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == text) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

void SelectListItemByData(QComboBox* list, const QString& number)
{
    if (!list)
        return;
    bool ok = false;
    // Text that is not a number, even after trimming, leaves the selection unchanged.
    const qint64 wanted = number.trimmed().toLongLong(&ok);
    if (!ok)
        return;
    for (int i = 0; i < list->count(); ++i) {
        bool itemOk = false;
        // Checking itemOk stops item data that is not a number, which converts to 0, from matching
        // a wanted 0.
        if (list->itemData(i).toLongLong(&itemOk) == wanted && itemOk) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

qint64 selectedItemData(const QComboBox* list, qint64 fallback)
{
    if (!list || list->currentIndex() < 0)
        return fallback;
    bool ok = false;
    const qint64 value = list->currentData().toLongLong(&ok);
    return ok ? value : fallback;
}
