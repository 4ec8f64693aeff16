#pragma once

#include <string>

namespace tavlin::WindowsConsole {

/// The standard streams of a program, as the C library numbers them.
enum class Stream { Output = 1, Error = 2 };

/// True when `stream` was handed to the program as a file, a pipe or a console (its handle's
/// GetFileType is not FILE_TYPE_UNKNOWN); false for a GUI program started without one.
bool redirected(Stream stream);

/// Attaches the program to the console of the program that started it, and points the C
/// library's stdout and stderr that are not redirected at that console (CONOUT$). False when
/// the parent has no console (Explorer, a shortcut) or the program already has one.
bool attachParentConsole();

/// Shows `text` in a message box titled `title`, with an error icon when `error`, and waits
/// until the user closes it. Needs no application object.
void showMessage(const std::wstring& title, const std::wstring& text, bool error);

} // namespace tavlin::WindowsConsole
