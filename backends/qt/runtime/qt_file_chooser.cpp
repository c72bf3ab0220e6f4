#include "backends/qt/runtime/qt_file_chooser.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <string_view>
#include <vector>

namespace vortamis {
namespace {

constexpr std::int32_t kShellSuccess = 42;
constexpr std::int32_t kShellNoAssociation = 31;

// The NUL-separated texts of a filter list, up to the empty one that ends it.
std::vector<std::string> FilterTexts(std::string_view list) {
  std::vector<std::string> texts;
  while (!list.empty()) {
    const std::size_t end = list.find('\0');
    const std::string_view text = list.substr(0, end);
    if (text.empty()) break;
    texts.emplace_back(text);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return texts;
}

// "*.*" is every file where a name may lack a dot; patterns are separated by ';'.
QString QtPatterns(const std::string& patterns) {
  QStringList result;
  for (const QString& pattern : QString::fromStdString(patterns).split(';', Qt::SkipEmptyParts)) {
    const QString trimmed = pattern.trimmed();
    result << (trimmed == "*.*" ? QStringLiteral("*") : trimmed);
  }
  return result.join(' ');
}

QString UpToNul(const std::string& buffer) {
  return QString::fromStdString(buffer.substr(0, buffer.find('\0')));
}

// Puts a text and its NUL at the start of a buffer, keeping the buffer's length.
void PutAtStart(std::string& buffer, const std::string& text) {
  if (buffer.size() < text.size() + 1) buffer.resize(text.size() + 1, '\0');
  buffer.replace(0, text.size(), text);
  buffer[text.size()] = '\0';
}

// The filter the dialog reports as chosen. With the patterns hidden, Qt may report it by its
// label alone (the text before its last parentheses), as the list box shows it.
int IndexOfFilter(const QStringList& filters, const QString& chosen) {
  for (int i = 0; i < filters.size(); ++i) {
    const QString& filter = filters[i];
    const qsizetype patterns = filter.lastIndexOf(QStringLiteral(" ("));
    if (filter == chosen || (patterns > 0 && filter.left(patterns) == chosen)) return i;
  }
  return -1;
}

}  // namespace

std::optional<FileChooserAnswer> RunFileDialog(const FileChooserRequest& request) {
  QFileDialog dialog(request.owner, request.title, request.folder);
  // Qt's own dialog: the labels keep their texts and the patterns stay out of sight.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setFileMode(request.existing_only ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(request.name_filters);
  if (request.filter_index < request.name_filters.size()) {
    dialog.selectNameFilter(request.name_filters[request.filter_index]);
  }
  if (!request.file_name.isEmpty()) dialog.selectFile(request.file_name);
  dialog.setWindowModality(Qt::WindowModal);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const int used = IndexOfFilter(request.name_filters, dialog.selectedNameFilter());
  return FileChooserAnswer{dialog.selectedFiles().front(), used < 0 ? request.filter_index : used};
}

std::int32_t ChooseFileWith(const FileChooser& chooser, OPENFILENAMEA& ofn, QWidget* owner) {
  FileChooserRequest request;
  request.owner = owner;
  request.title = QString::fromStdString(ofn.lpstrTitle);
  const std::vector<std::string> texts = FilterTexts(ofn.lpstrFilter);
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
    const QString label = QString::fromStdString(texts[i]);
    // Qt takes the patterns from the last parentheses of a filter.
    request.name_filters << label + " (" + QtPatterns(texts[i + 1]) + ")";
  }
  const int count = static_cast<int>(request.name_filters.size());
  request.filter_index = ofn.nFilterIndex >= 1 && static_cast<int>(ofn.nFilterIndex) <= count
                             ? static_cast<int>(ofn.nFilterIndex) - 1
                             : 0;
  request.folder = QString::fromStdString(ofn.lpstrInitialDir);
  QString file_name = UpToNul(ofn.lpstrFile);
  while (file_name.endsWith(' ')) file_name.chop(1);
  request.file_name = file_name;
  request.existing_only = (ofn.Flags & OFN_FILEMUSTEXIST) != 0;

  const std::optional<FileChooserAnswer> answer = chooser(request);
  if (!answer) return 0;
  const std::string path = answer->path.toStdString();
  if (ofn.nMaxFile == 0 || path.size() > ofn.nMaxFile - 1) return 0;
  PutAtStart(ofn.lpstrFile, path);
  const std::string title = QFileInfo(answer->path).fileName().toStdString();
  if (ofn.nMaxFileTitle > title.size()) PutAtStart(ofn.lpstrFileTitle, title);
  ofn.nFilterIndex = static_cast<std::uint32_t>(answer->filter_index + 1);
  return 1;
}

std::int32_t OpenDocument(const std::string& file) {
  const QUrl url = QUrl::fromUserInput(QString::fromStdString(file));
  if (!url.isValid()) return kShellNoAssociation;
  return QDesktopServices::openUrl(url) ? kShellSuccess : kShellNoAssociation;
}

}  // namespace vortamis
