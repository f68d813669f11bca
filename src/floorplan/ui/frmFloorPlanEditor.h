#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class PlanCanvas;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class Session;

// "Floor Plan": makes the floor plan that the visual layout shows. A picture of the floor is
// chosen, then one rectangle per table is drawn on it; OK stores the picture and the
// rectangles together, Cancel stores nothing.
class frmFloorPlanEditor : public QDialog
{
    Q_OBJECT
public:
    frmFloorPlanEditor(Session& session, QWidget* parent = nullptr);

    // The file name of the sample plan shipped with the program.
    static QString sampleFileName();
    static QString samplePath();

    // Takes the picture from a file; false, with a message, when it is not a readable picture.
    bool usePicture(const QString& path);
    QString pictureFileName() const { return m_fileName; }
    bool isEdited() const { return m_edited; }

    QLabel* lblInstructions;
    QScrollArea* picPlanView;
    PlanCanvas* picPlan;
    QListWidget* lstTables;
    QPushButton* cmdChoosePicture;
    QPushButton* cmdSamplePicture;
    QPushButton* cmdDeleteRect;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void accept() override;

private:
    void loadPlan();
    void choosePicture();
    void chooseTable();
    void showTableOf(qint64 tableId);
    void selectNextUnplacedTable();
    void sizeToScreen();

    Session& m_session;
    QString m_fileName;
    QByteArray m_picture;
    bool m_edited = false;
};
