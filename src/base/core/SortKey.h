#pragma once

#include <QString>

// The form in which lists compare names, so that they sort as people read them: letters are
// taken apart from their accents (canonical decomposition), the accents dropped and the case
// folded. "Émile", "emile" and "EMILE" get one key. A null text gives a null key.
QString sortKey(const QString& text);

// Orders two names by their keys; equal keys fall back on the texts themselves, so that the
// order never depends on the order rows were read in.
bool sortsBefore(const QString& a, const QString& b);
