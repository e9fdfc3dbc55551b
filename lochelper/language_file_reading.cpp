/*
 * Reads a language file chosen in a dialog by its local path and passes it through the encoding
 * conversion, reporting any failure with the path and the reason.
 */
#include "language_file_reading.h"

#include "file_operations.h"
#include "language_text.h"

#include <QFile>

std::string local_path(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool read_language_file(const QString& path, std::string& bytes, Failure& error,
                        EncodingGuess* found, const EncodingChoice& choice) {
    std::string file;
    std::string reason;
    if (!read_file(local_path(path), file, &error))
        return false;
    // When the conversion fails, fail records the path and reason and its result is returned.
    return language_text_for_reading(std::move(file), bytes, reason, found, choice) ||
           fail(&error, local_path(path), reason);
}
