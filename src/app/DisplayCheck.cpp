// Whether the windows can be shown, found out before Qt is asked: Qt's own
// answer to a missing display is a message and an abort.

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "app/StartUp.h"

namespace zsurf {

namespace {

QString Environment(const char* name) {
  return qEnvironmentVariable(name);
}

// Where Qt looks for its platform plugins.
QStringList PluginFolders() {
  QStringList folders;
  const QString platformPath = Environment("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!platformPath.isEmpty()) folders << platformPath;
  for (const QString& path : Environment("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts)) {
    folders << path + "/platforms";
  }
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
  return folders;
}

// Any file libq<name>*.so in those folders. Compared by hand: a name filter
// would build and compile a regular expression at every start.
bool PluginInstalled(const QString& name) {
  const QString prefix = "libq" + name;
  for (const QString& folder : PluginFolders()) {
    const QStringList files = QDir(folder).entryList(QDir::Files);
    if (std::any_of(files.begin(), files.end(), [&](const QString& file) {
          return file.startsWith(prefix) && file.endsWith(".so");
        })) {
      return true;
    }
  }
  return false;
}

// An X server answers at DISPLAY: asked through libxcb, which Qt's own
// libraries have already loaded (none is loaded or linked for this alone).
std::optional<std::string> XServerProblem() {
  const QString display = Environment("DISPLAY");
  if (display.isEmpty()) return "DISPLAY is not set";
  void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!xcb) return std::nullopt;  // Qt finds out for itself
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  std::optional<std::string> problem;
  if (connect && hasError && disconnect) {
    void* connection = connect(nullptr, nullptr);
    if (hasError(connection)) problem = "no X server answers at DISPLAY=" + display.toStdString();
    disconnect(connection);
  }
  dlclose(xcb);
  return problem;
}

std::optional<std::string> WaylandProblem() {
  QString socket = Environment("WAYLAND_DISPLAY");
  if (socket.isEmpty()) socket = "wayland-0";
  if (!socket.startsWith('/')) {
    const QString runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return "XDG_RUNTIME_DIR is not set";
    socket = runtime + '/' + socket;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = socket.toLocal8Bit();
  if (fd < 0 || std::size_t(path.size()) >= sizeof address.sun_path) {
    if (fd >= 0) ::close(fd);
    return "no Wayland compositor at " + path.toStdString();
  }
  std::copy(path.begin(), path.end(), address.sun_path);
  const bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  if (!answers) return "no Wayland compositor answers at " + path.toStdString();
  return std::nullopt;
}

std::optional<std::string> PlatformProblem(const QString& name) {
  if (!PluginInstalled(name)) {
    return "the platform plugin \"" + name.toStdString() + "\" is not installed";
  }
  if (name == "xcb") return XServerProblem();
  if (name.startsWith("wayland")) return WaylandProblem();
  return std::nullopt;  // offscreen, vnc, eglfs, ...: the plugin is enough
}

// Qt's choice when none is requested: X, unless the session is Wayland's
// (and not GNOME's, where Qt stays with X).
QString DefaultPlatform() {
  const QString desktop =
      (Environment("XDG_CURRENT_DESKTOP") + Environment("XDG_SESSION_DESKTOP")).toLower();
  if (Environment("XDG_SESSION_TYPE") == "wayland" && !desktop.contains("gnome")) return "wayland";
  return "xcb";
}

}  // namespace

std::optional<std::string> DisplayProblem(const std::optional<QString>& platformArgument) {
  QString requested = platformArgument.value_or(Environment("QT_QPA_PLATFORM"));
  if (requested.isEmpty()) requested = DefaultPlatform();
  // "name:options", or several names that Qt tries in turn.
  std::optional<std::string> first;
  for (const QString& entry : requested.split(';', Qt::SkipEmptyParts)) {
    const std::optional<std::string> problem = PlatformProblem(entry.section(':', 0, 0).trimmed());
    if (!problem) return std::nullopt;
    if (!first) first = problem;
  }
  return first.value_or("no platform is named");
}

std::string NoDisplayMessage(const std::string& problem) {
  return "zsurf: cannot open a display (" + problem + "); use --output FILE to draw without one";
}

}  // namespace zsurf
