#include "language_file_reading.h"

#include "file_operations.h"

#include <QFile>

std::string local_path(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool read_language_file(const QString& path, std::string& bytes, Failure& error,
                        FileEncoding* encoding) {
    std::string file;
    std::string reason;
    if (!read_file(local_path(path), file, &error))
        return false;
    return language_text_for_reading(std::move(file), bytes, reason, encoding) ||
           fail(&error, local_path(path), reason);
}
