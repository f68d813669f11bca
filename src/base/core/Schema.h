#pragma once

#include "base/core/Database.h"

#include <QStringList>

struct FirstRow {
    QString table;
    FieldList fields;
};

// Statements that create the whole book, and the rows it must hold from the start.
QStringList schemaStatements();
QVector<FirstRow> firstRows();
