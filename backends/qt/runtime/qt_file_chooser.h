#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/os.h"

namespace vortamis {

// What the chooser is asked: name filters as Qt writes them ("Text (*.txt)"), the filter
// shown first (0-based), the start folder and the file name already in its field.
struct FileChooserRequest {
  QWidget* owner = nullptr;
  QString title;
  QStringList name_filters;
  int filter_index = 0;
  QString folder;
  QString file_name;
  bool existing_only = false;
};

// What the user confirmed; nothing when they cancelled.
struct FileChooserAnswer {
  QString path;
  int filter_index = 0;
};

using FileChooser = std::function<std::optional<FileChooserAnswer>(const FileChooserRequest&)>;

// The modal QFileDialog.
std::optional<FileChooserAnswer> RunFileDialog(const FileChooserRequest& request);

// GetOpenFileNameA through a chooser: the record read into a request, the answer written
// back into the record's buffers. Zero for a cancel and for a path the buffer cannot hold.
std::int32_t ChooseFileWith(const FileChooser& chooser, OPENFILENAMEA& ofn, QWidget* owner);

// ShellExecuteA's "open" of a document or address; above 32 on success.
std::int32_t OpenDocument(const std::string& file);

}  // namespace vortamis
