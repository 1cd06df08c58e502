#pragma once
// The reading of the language layer's own files, apart from the phrase table: the phrase data
// file ("P<nr><TAB>text", "T<nr><TAB>text") and the long-text file ("###<nr>" headers). Plain
// code over lines and slots, so what a file can do to the table is checked on its own.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <span>

// The text of a file as lines: UTF-8 (a BOM is dropped), CR LF or LF; a final line break does
// not make an extra empty line.
QStringList HBX_LangFileLines(const QByteArray& bytes);

// The phrase data lines into the slots of block 0: phrases[firstPhrase..lastPhrase] and
// texts[firstText..lastText] (within the spans) are emptied first, then every entry in those
// ranges is stored; entries outside them are skipped and no other slot changes. A line that is
// neither a comment nor an entry with a decimal number is described in *error (fileName and
// its line number) and changes nothing. Returns the number of entries stored.
int HBX_ReadPhraseData(const QStringList& lines, int firstPhrase, int lastPhrase, int firstText,
                       int lastText, std::span<QString> phrases, std::span<QString> texts,
                       const QString& fileName, QString* error);

// The long-text lines appended to texts[0..texts.size() - 2] (the last slot stays empty): a
// line belongs to the text of the "###" header read last (characters 4 to 7, a decimal
// number), with CR LF after it; "#" lines and the lines under a header without such a number
// belong to no text.
void HBX_ReadLongTexts(const QStringList& lines, std::span<QString> texts);
