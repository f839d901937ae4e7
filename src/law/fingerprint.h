#pragma once
// The law the program holds, as one text: every figure, flag and caption of every held year that a
// computation's figures follow. Two builds whose law differs in anything give different texts, so
// that what was checked against one build's law is known to need checking again under another's.

#include <QByteArray>

namespace law {

// Each held year's law (and the year after the last, which follows it), one line a fact.
QByteArray fingerprint();

}  // namespace law
