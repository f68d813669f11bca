#pragma once

#include <QComboBox>
#include <QString>

// Selects the first entry whose text is exactly the given text; otherwise nothing changes.
void SelectListItemByText(QComboBox* list, const QString& text);
// Selects the first entry whose item data equals the number written as text.
void SelectListItemByData(QComboBox* list, const QString& number);
inline void SelectListItemByData(QComboBox* list, qint64 number)
{
    SelectListItemByData(list, QString::number(number));
}
// Item data of the selected entry, or the fallback when none is selected.
qint64 selectedItemData(const QComboBox* list, qint64 fallback = -1);
