#pragma once

#include <QDialog>

class QComboBox;
class Settings;

// Chooses the meal period in which a new reservation starts.
class frmDefaultTimeOfDay : public QDialog
{
    Q_OBJECT
public:
    explicit frmDefaultTimeOfDay(Settings& settings, QWidget* parent = nullptr);

private:
    void save();

    Settings& m_settings;
    QComboBox* m_list;
};
