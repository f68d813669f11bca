#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

// Controls made with their object name, the name tests and help find them by.
template <typename T> T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A button that does not take Enter from the dialog's default button.
inline QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = named<QPushButton>(parent, name);
    b->setText(caption);
    b->setAutoDefault(false);
    return b;
}
