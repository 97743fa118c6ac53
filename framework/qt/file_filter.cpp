/*
 * Turns bar-separated filter text into Qt name filters, rewriting each cased letter of a pattern
 * as a two-letter set.
 */
#include "framework/qt/file_filter.h"

#include "framework/qt/text.h"

namespace fw {

namespace {

QString CaseBlindPattern(const QString& pattern) {
  QString blind;
  for (const QChar c : pattern) {
    // Digits, wildcards and caseless letters pass unchanged, so "*.AVI" becomes "*.[Aa][Vv][Ii]".
    if (c.isLetter() && c.toLower() != c.toUpper()) {
      blind += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
    } else {
      blind += c;
    }
  }
  return blind;
}

}  // namespace

QStringList QtNameFilters(const std::string& filter_text) {
  // Pairs of description and patterns, separated by bars, ended by "||".
  const QStringList parts = ToQString(filter_text).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // "AVI files|*.AVI||" splits into four parts; the last two are empty, and that pair ends the
    // list.
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      patterns << CaseBlindPattern(pattern.trimmed());
    }
    // Qt takes the patterns from the parentheses, separated by spaces instead of semicolons.
    filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

}  // namespace fw
