#pragma once

#include <QString>

namespace tavlin {

/// Path of the entry of `dir` whose name equals `name` without regard to case, so that
/// "LANGUAGE.DRV" also finds "language.drv". When there is none, the path `dir`/`name` as
/// written, which is also the name that files the program creates get.
QString findNoCase(const QString& dir, const QString& name);

/// True when `dir` holds an ordinary file (not a folder, not hidden) named `name` in any case.
bool fileExistsNoCase(const QString& dir, const QString& name);

} // namespace tavlin
