#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "backends/qt/forms/form_widget.h"
#include "backends/qt/runtime/qt_file_chooser.h"
#include "backends/qt/runtime/qt_os.h"
#include "backends/qt/runtime/qt_runtime.h"
#include "config/settings_store.h"
#include "tests/config_dialog_pixels.h"

namespace vortamis {
namespace {

// The program started with the configuration switch on the Qt runtime, its store in a
// folder of its own.
class ConfigDialogTest : public ::testing::Test {
 protected:
  ConfigDialogTest() { qputenv("XDG_CONFIG_HOME", folder.path().toUtf8()); }
  ~ConfigDialogTest() override {
    Close();
    qunsetenv("XDG_CONFIG_HOME");
  }
  // The last unload asks Qt's event loop to end; one round of it takes that back, or every
  // modal loop of the next test would end at once.
  void Close() {
    program.reset();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
  }

  QString StorePath() const { return folder.path() + "/vortamis/" + kApplicationName + ".conf"; }
  void Seed(const QByteArray& text) {
    QFile file(StorePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QByteArray StoreBytes() const {
    QFile file(StorePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // What another process reading the store sees now.
  std::optional<QString> Stored(const char* key) const {
    const QSettings settings(StorePath(), QSettings::IniFormat);
    const QString name = QString(kSettingsSection) + "/" + key;
    if (!settings.contains(name)) return std::nullopt;
    return settings.value(name).toString();
  }

  void Open() {
    runtime = std::make_unique<QtRuntime>(std::vector<std::string>{"/c"});
    os().SetFileChooser([this](const FileChooserRequest& request) {
      requests.push_back(request);
      std::optional<FileChooserAnswer> answer;
      if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
      }
      return answer;
    });
    program = std::make_unique<Program>(*runtime);
    program->Start();
    ASSERT_NE(program->ConfigForm(), nullptr);
  }
  QtOs& os() { return dynamic_cast<QtOs&>(runtime->Os()); }
  FormWidget* Form() { return runtime->Windows().Find(program->ConfigForm()->hWnd()); }
  template <typename Widget = QWidget>
  Widget* Child(const char* name) {
    return Form()->findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
  }
  static void MoveOver(QWidget* widget, QPoint position) {
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(QPointF(position)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }
  static QColor TextColor(QWidget* label) { return label->palette().color(QPalette::WindowText); }

  QTemporaryDir folder;
  std::unique_ptr<QtRuntime> runtime;
  std::unique_ptr<Program> program;
  std::vector<FileChooserRequest> requests;
  std::vector<FileChooserAnswer> answers;
};

TEST_F(ConfigDialogTest, LoadingSetsTheBoxFromPlayAndWritesOnlyATick) {
  const struct {
    const char* seeded;  // the store file as found; empty: none
    Qt::CheckState box;
    const char* play_afterwards;
    bool file_rewritten;
  } cases[] = {
      {"", Qt::Checked, "True", true},
      // The blanks around '=' would not survive a rewrite: they show that nothing was written.
      {"[Settings]\nPlay = False\n", Qt::Unchecked, "False", false},
      {"[Settings]\nPlay = false\n", Qt::Checked, "True", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seeded);
    QFile::remove(StorePath());
    if (*c.seeded) Seed(c.seeded);
    Open();
    EXPECT_EQ(Child<QCheckBox>("Check1")->checkState(), c.box);
    EXPECT_EQ(Stored(kPlayKey), QString(c.play_afterwards));
    EXPECT_EQ(StoreBytes() != QByteArray(c.seeded), c.file_rewritten);
    EXPECT_EQ(Child<QLineEdit>("Text1")->text(), "Press button to choose");
    EXPECT_EQ(Stored(kMusicFileKey), std::nullopt) << "display text only";
    Close();
  }
}

TEST_F(ConfigDialogTest, EveryChangeOfTheBoxIsStoredAtOnce) {
  Open();
  auto* box = Child<QCheckBox>("Check1");
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(Stored(kPlayKey), QString("False"));
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(Stored(kPlayKey), QString("True"));
  // The access key ticks the same box.
  Form()->show();
  QApplication::setActiveWindow(Form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form()));
  QTest::keyClick(Child("Command1"), Qt::Key_P, Qt::AltModifier);
  // The access key presses the box as a click would, released a moment later.
  EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isChecked(); }));
  EXPECT_EQ(Stored(kPlayKey), QString("False"));
}

TEST_F(ConfigDialogTest, TheChooserKeepsItsFileAndFilterAndCancelChangesNothing) {
  const QString path = folder.path() + "/a rather long folder name/with music/in it/Rider.mid";
  Open();
  auto* text = Child<QLineEdit>("Text1");
  auto* button = Child<QPushButton>("Command2");

  QTest::mouseClick(button, Qt::LeftButton);  // no answer: cancelled
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(text->text(), "Press button to choose");
  EXPECT_EQ(Stored(kMusicFileKey), std::nullopt);
  const FileChooserRequest& first = requests[0];
  EXPECT_EQ(first.title, "Choose music file");
  EXPECT_EQ(first.name_filters, (QStringList{"Midi files (*.mid) (*.mid)", "All Files (*.*) (*)"}));
  EXPECT_EQ(first.filter_index, 0);
  EXPECT_EQ(first.folder, QCoreApplication::applicationDirPath() + "/");
  EXPECT_EQ(first.file_name, "");
  EXPECT_TRUE(first.existing_only);
  EXPECT_EQ(first.owner, Form());

  answers.push_back({path, 1});
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(text->text(), path);
  EXPECT_EQ(text->cursorPosition(), path.size());
  EXPECT_FALSE(text->hasSelectedText());
  EXPECT_EQ(Stored(kMusicFileKey), path);

  QTest::mouseClick(button, Qt::LeftButton);  // cancelled again
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].file_name, path);
  EXPECT_EQ(requests[2].filter_index, 1);
  EXPECT_EQ(text->text(), path);
  EXPECT_EQ(Stored(kMusicFileKey), path);
}

// Plays the user of Qt's own file dialog: each time one is open and has come to the front,
// the next step acts on it (and closes it). A person waits for the dialog before typing;
// acting earlier races with the dialog's own focus handling, which decides whether a name
// set from outside reaches its field.
class FileDialogUser {
 public:
  using Step = std::function<void(QFileDialog&)>;
  FileDialogUser(std::vector<Step> steps, int tick_ms) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (acting_) return;  // a step that waits for the dialog lets the timer fire again
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        if (!dialog || !dialog->isVisible()) continue;
        if (steps_.empty()) {
          ++unexpected_;  // an opening too many: closed, so the test cannot hang
          dialog->reject();
          return;
        }
        if (!dialog->isActiveWindow()) return;  // not in front yet: the next tick looks again
        const Step step = steps_.front();
        steps_.erase(steps_.begin());
        acting_ = true;
        step(*dialog);
        acting_ = false;
        return;
      }
    });
    timer_.start(tick_ms);
  }
  bool Done() const { return steps_.empty() && unexpected_ == 0; }

 private:
  std::vector<Step> steps_;
  int unexpected_ = 0;
  bool acting_ = false;
  QTimer timer_;
};

// Types the name into the dialog's own field, as a person does once it is in front.
void TypeFileName(QFileDialog& dialog, const QString& name) {
  auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, name);
  EXPECT_EQ(field->text(), name);
}

// Clicks the button once the dialog enables it: the dialog weighs a typed name against its
// filter and the folder's files before it lets Open be pressed.
void Press(QFileDialog& dialog, QDialogButtonBox::StandardButton which) {
  QPushButton* button = dialog.findChild<QDialogButtonBox*>("buttonBox")->button(which);
  EXPECT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 5000));
  button->click();
}

// However soon the user's first look comes after the dialog shows.
class RealChooser : public ConfigDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(RealChooser, StartsWithTheFilterAndFileUsedLast) {
  // Seen only through "All Files": the filter must be chosen to pick it.
  const QString path = folder.path() + "/tune.rmi";
  QFile tune(path);
  ASSERT_TRUE(tune.open(QIODevice::WriteOnly));
  tune.close();
  Open();
  os().SetFileChooser(RunFileDialog);
  auto* button = Child<QPushButton>("Command2");
  const auto shown_filter = [](QFileDialog& dialog) {
    return dialog.findChild<QComboBox*>("fileTypeCombo")->currentText().toStdString();
  };
  std::vector<std::string> filters_at_opening;
  QString file_field_at_reopening;
  FileDialogUser user(
      {
          [&](QFileDialog& dialog) {
            filters_at_opening.push_back(shown_filter(dialog));
            auto* filters = dialog.findChild<QComboBox*>("fileTypeCombo");
            filters->setCurrentIndex(1);
            Q_EMIT filters->activated(1);  // as a pick from the list does
            TypeFileName(dialog, path);
            Press(dialog, QDialogButtonBox::Open);
          },
          [&](QFileDialog& dialog) {
            filters_at_opening.push_back(shown_filter(dialog));
            file_field_at_reopening = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
            Press(dialog, QDialogButtonBox::Cancel);
          },
          [&](QFileDialog& dialog) {
            filters_at_opening.push_back(shown_filter(dialog));
            Press(dialog, QDialogButtonBox::Cancel);
          },
      },
      GetParam());
  for (int opening = 0; opening < 3; ++opening) QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(user.Done());
  EXPECT_EQ(Child<QLineEdit>("Text1")->text(), path);
  EXPECT_EQ(Stored(kMusicFileKey), path);
  EXPECT_EQ(program->Module().Ofn.nFilterIndex, 2u);
  // A cancel keeps the filter too.
  EXPECT_EQ(filters_at_opening,
            (std::vector<std::string>{"Midi files (*.mid)", "All Files (*.*)", "All Files (*.*)"}));
  EXPECT_TRUE(file_field_at_reopening.endsWith("tune.rmi")) << file_field_at_reopening.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryTick, RealChooser, ::testing::Values(1, 10, 100),
                         [](const ::testing::TestParamInfo<int>& tick) {
                           return std::to_string(tick.param) + "ms";
                         });

TEST_F(ConfigDialogTest, ControlsSitAtTheirTwipsInPixelsAndStayWhenResized) {
  ASSERT_EQ(runtime, nullptr);
  Open();
  ASSERT_EQ(runtime->Screen().twips_per_pixel_x, 15);
  EXPECT_EQ(Form()->size(), QSize(testing::kConfigClientWidthPx, testing::kConfigClientHeightPx));
  Form()->resize(300, 120);
  for (const testing::ControlPixels& c : testing::kConfigControlPixels) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Child(c.name), nullptr);
    EXPECT_EQ(Child(c.name)->geometry(), QRect(c.left_px, c.top_px, c.width_px, c.height_px));
  }
  EXPECT_TRUE(Form()->windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(Form()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(Form()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(Form()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(Form()->windowIcon().isNull());
  EXPECT_EQ(Form()->windowTitle(), "Configuration");
  // No position of its own: the window manager places it.
  EXPECT_FALSE(Form()->testAttribute(Qt::WA_Moved));
}

TEST_F(ConfigDialogTest, TextsTipsAndFontsAreTheDialogs) {
  Open();
  const struct {
    const char* name;
    const char* tool_tip;
  } cases[] = {
      {"Check1", "Music greatly slows down startup of the screen saver"},
      {"Command2", "Choose file to play"},
      {"Text1", "File name to play"},
      {"Label1", "Send me a letter"},
      {"Command1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Child(c.name)->toolTip(), c.tool_tip) << c.name;
  const QFont font = Child("Command1")->font();
  EXPECT_EQ(font.family(), "Arial");
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
  EXPECT_EQ(font.weight(), QFont::Normal);
  // Other controls keep the desktop's dialog face, at most 8 points as their boxes allow.
  EXPECT_EQ(Child("Check1")->font().family(), QApplication::font(Child("Check1")).family());
  EXPECT_LE(Child("Check1")->font().pointSizeF(), 8.0);
  EXPECT_TRUE(Child<QLineEdit>("Text1")->isReadOnly());
  EXPECT_EQ(Child<QPushButton>("Command2")->text(), "");
  EXPECT_EQ(Child<QPushButton>("Command2")->iconSize(), QSize(16, 16));
  EXPECT_EQ(Child<QPushButton>("Command1")->text(), "&Close this window");
}

// The room a control's text has, in the control's style: for a label its contents, for a
// tick box what its indicator leaves, for a button what its frame leaves, for a text box its
// contents less the margins Qt keeps on either side of the text.
QRect TextRoom(QWidget* control) {
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
  }
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    return contents.adjusted(margin / 2, 0, -margin / 2, 0);
  }
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    QStyleOptionFrame option;
    option.initFrom(line);
    option.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    constexpr int kLineEditMargin = 2;
    return line->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, line)
        .adjusted(kLineEditMargin, 0, -kLineEditMargin, 0);
  }
  return control->contentsRect();
}

QString ShownText(QWidget* control) {
  QString text;
  if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
  if (auto* line = qobject_cast<QLineEdit*>(control)) text = line->text();
  return text.remove('&');  // an access key's mark is drawn as an underline
}

TEST_F(ConfigDialogTest, WithTheDefaultCreditsEveryTextFitsItsBoxAtOneSize) {
  Open();
  for (const char* name : {"Check1", "Text1", "Label2", "Label3", "Label1", "Command1"}) {
    SCOPED_TRACE(name);
    QWidget* control = Child(name);
    const QFontMetrics metrics(control->font());
    const QString text = ShownText(control);
    const QRect room = TextRoom(control);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LE(metrics.horizontalAdvance(text), room.width()) << text.toStdString();
    EXPECT_LE(metrics.height(), room.height()) << text.toStdString();
  }
  // Fitted as one dialog font, the contact address is not drawn smaller than the name.
  const QFont label_font = Child("Label1")->font();
  for (const char* name : {"Check1", "Text1", "Label2", "Label3"}) {
    EXPECT_EQ(Child(name)->font(), label_font) << name;
  }
}

TEST_F(ConfigDialogTest, FocusGoesCommand1CheckCommand2TextAndEnterPressesTheFocusedButton) {
  Open();
  Form()->show();
  QApplication::setActiveWindow(Form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form()));
  std::vector<QString> order;
  for (int i = 0; i < 5; ++i) {
    if (i > 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget()->objectName());
  }
  EXPECT_EQ(order, (std::vector<QString>{"Command1", "Check1", "Command2", "Text1", "Command1"}));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(runtime->LoadedForms(), 1) << "Escape does nothing";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(runtime->LoadedForms(), 0) << "Command1 closed the dialog";
}

TEST_F(ConfigDialogTest, LinkLabelsTurnBlueUnderThePointerUntilTheBareFormIsCrossed) {
  Open();
  const QColor black(0, 0, 0);
  const QColor blue(0, 0, 255);
  QWidget* label1 = Child("Label1");
  QWidget* label3 = Child("Label3");
  const struct {
    QWidget* over;
    QColor label1;
    QColor label3;
  } steps[] = {
      {label1, blue, black}, {Child("Check1"), blue, black}, {label3, black, blue},
      {Child("Image1"), black, blue}, {nullptr, black, black},
  };
  for (const auto& step : steps) {
    if (step.over) {
      MoveOver(step.over, {2, 2});
    } else {
      MoveOver(Form(), {170, 250});  // a corner no control covers
    }
    EXPECT_EQ(TextColor(label1), step.label1);
    EXPECT_EQ(TextColor(label3), step.label3);
  }
}

// Accepts every message box as it shows, and keeps its text.
class BoxCloser {
 public:
  BoxCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
          texts.push_back(box->text());
          box->accept();
        }
      }
    });
    timer_.start(10);
  }
  std::vector<QString> texts;

 private:
  QTimer timer_;
};

struct UnsavedCase {
  const char* name;
  // Breaks the store, before the dialog opens or after; the file or folder it names, and
  // the reason the message must give.
  bool before_open;
  std::function<QString(const QString& config_folder, const QString& store_path)> spoil;
  const char* reason;
};

class UnsavedChoice : public ConfigDialogTest,
                      public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedChoice, IsToldOnceWithTheFileAndWhy) {
  const UnsavedCase& c = GetParam();
  BoxCloser boxes;
  QString named;
  if (c.before_open) named = c.spoil(folder.path(), StorePath());
  Open();
  if (!c.before_open) named = c.spoil(folder.path(), StorePath());
  QTest::mouseClick(Child("Check1"), Qt::LeftButton);
  QTest::mouseClick(Child("Check1"), Qt::LeftButton);
  ASSERT_EQ(boxes.texts.size(), 1u);
  const QString text = boxes.texts.front();
  EXPECT_TRUE(text.startsWith("Your choice could not be saved (")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("). It will not be kept.")) << text.toStdString();
  EXPECT_TRUE(text.contains(named)) << text.toStdString();
  EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
  // A new dialog tells it again, once.
  Close();
  Open();
  QTest::mouseClick(Child("Check1"), Qt::LeftButton);
  EXPECT_EQ(boxes.texts.size(), 2u);
  if (QFileInfo(folder.path()).isFile()) QFile::remove(folder.path());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, UnsavedChoice,
    ::testing::Values(
        // The store's file becomes a folder while the dialog is open.
        UnsavedCase{"file_became_a_folder", false,
                    [](const QString&, const QString& store) {
                      EXPECT_TRUE(QFile::remove(store));
                      EXPECT_TRUE(QDir().mkdir(store));
                      return store;
                    },
                    "is not a regular file"},
        // The configuration folder cannot hold a folder at all: the write while the dialog
        // loads fails, and the clicks after it say nothing more.
        UnsavedCase{"configuration_folder_is_a_file", true,
                    [](const QString& config, const QString&) {
                      EXPECT_TRUE(QDir(config).removeRecursively());
                      QFile file(config);
                      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                      return config + "/vortamis";
                    },
                    "Not a directory"}),
    [](const ::testing::TestParamInfo<UnsavedCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vortamis
