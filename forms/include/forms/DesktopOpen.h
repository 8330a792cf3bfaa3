#pragma once
// Opening a written file in the program the user's desktop associates with
// its type. Starting the desktop's launcher is not enough to tell that a
// program will open the file (the launcher starts and then finds none), so
// the association is asked for first: no program for the type, no opening.

#include <QString>

#include <functional>

namespace forms {

// The desktop file of the program associated with a MIME type, from
// "xdg-mime query default"; empty when there is none or the query cannot run.
QString defaultApplicationFor(const QString& mimeType);

// The MIME type of a file by its name and contents ("application/vnd.openxmlformats-...").
QString mimeTypeOf(const QString& path);

// Opens path with the associated program through the desktop's launcher
// ("xdg-open"). False when no program is associated with its type or the
// launcher cannot be started.
bool openWithDesktop(const QString& path);

} // namespace forms
