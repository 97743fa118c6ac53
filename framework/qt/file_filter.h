// Inside the framework: a Windows filter text ("AVI files|*.AVI||") as Qt
// name filters. Windows matches file names without regard to case, so
// every letter of a pattern matches both of its cases here too.
#pragma once

#include <QStringList>
#include <string>

namespace fw {

QStringList QtNameFilters(const std::string& filter_text);

}  // namespace fw
