#pragma once
// The verdict on an acceptance file picked in the inbox. All four checks run every time (template
// structure, line syntax, field rules, visual checks when configured); the verdict tells which faults
// the operator is shown. Structure and syntax faults come first: a file that does not have the
// template's shape is reported by those alone, though its field rules still mark the failing boxes.
#include "base/campo.h"
#include "mctc/accChecks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

enum : short {
    verdictValid = 0,     // every check passed: the file may go on to the vehicle-data screen
    verdictStructure = 1, // structure or line-syntax faults; only those are listed
    verdictData = 2,      // field-rule or visual-check faults
};

struct AcceptanceVerdict {
    short result = verdictValid;
    // The faults shown to the operator, one line each ending with CR LF; empty for a valid file. At
    // most kMaxShownLines lines, each cut at kMaxShownLineLength characters, then a line telling how
    // many more faults there are (base/utils.h): the lists below keep them all.
    QString text;
    // What each check found, in the order it found it.
    QVector<ErroreAcc> templateFaults;
    QVector<ErroreAcc> syntaxFaults;
    QStringList dataMessages;   // one message per failing row, in row order
    QStringList visualFailures; // the section of each failed visual check
    // Failing rows shown in a text box: the inbox paints them red and its other boxes white.
    QList<int> failingTextRows;
};

// Judges `file` against the template `templateFile`. `rows` are the acceptance rows 0..48 holding
// the file's values; `visualChecks` is the MCTC visual-check option.
AcceptanceVerdict judgeAcceptanceFile(const QString& templateFile, const QString& file,
                                      const QVector<tCampo>& rows, bool visualChecks);
