// The launcher, autostart and bus entries installed under a prefix that needs quoting: each Exec
// line, read the way launchers read it (key-file string escapes, then shell-style quoting, then
// "%%" as a field code), names the installed program.
#include <glib.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace installed_entries_test {

namespace {

// The arguments of an Exec line; `raw` skips the key-file string escapes (D-Bus service files
// have none). None when the file, the key or the quoting does not read.
std::optional<QStringList> execArguments(const QString& file, const char* group, bool raw) {
    GKeyFile* keys = g_key_file_new();
    // Stays empty until the file, the key and the quoting have all been read, so a failed read
    // differs from an empty list.
    std::optional<QStringList> arguments;
    if (g_key_file_load_from_file(keys, QFile::encodeName(file).constData(), G_KEY_FILE_NONE, nullptr)) {
        // g_key_file_get_string undoes one level of backslashes and g_key_file_get_value leaves
        // them. In a desktop entry, "\\$HOME" in double quotes becomes "\$HOME" here and $HOME
        // after the shell-style parse; a service file needs only the single backslash.
        gchar* exec = raw ? g_key_file_get_value(keys, group, "Exec", nullptr)
                          : g_key_file_get_string(keys, group, "Exec", nullptr);
        gchar** argv = nullptr;
        // The parse splits and unquotes but expands nothing, so $HOME and backticks come out as
        // plain characters. On failure argv stays null and there is nothing to free.
        if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
            arguments.emplace();
            for (gchar** argument = argv; *argument; ++argument) {
                QString text = QString::fromUtf8(*argument);
                // Comes after unquoting, on each argument: "100%%" becomes "100%", while a lone
                // "%U" stays as it is. Service files have no field codes, so their text is left
                // alone.
                if (!raw) text.replace(QStringLiteral("%%"), QStringLiteral("%"));
                arguments->append(text);
            }
            // Frees the strings and the array together; the QStrings above hold their own copies.
            g_strfreev(argv);
        }
        // g_free accepts null, so a missing key needs no branch of its own.
        g_free(exec);
    }
    g_key_file_free(keys);
    return arguments;
}

}  // namespace

TEST(InstalledEntries, ExecNamesTheInstalledProgramUnderAPrefixThatNeedsQuoting) {
    // Removes the whole installed tree when the test ends.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Holds a space, both kinds of quote, a dollar sign, backticks and a percent sign, each
    // special to at least one of the reading steps.
    const QString prefix = root.filePath(QStringLiteral("My Apps/it's \"odd\" $HOME `x` 100%"));
    const QString config = root.filePath(QStringLiteral("config"));
    for (const char* folder : {"widgethost", "widget/app/service"}) {
        QProcess install;
        // setProcessEnvironment replaces the whole environment, so the copy starts from the
        // system's and changes one variable. The autostart case below looks for its entry under
        // this folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        install.setProcessEnvironment(environment);
        // The arguments go to CMake as a list with no shell between, so the prefix arrives
        // unchanged. Each build folder has its own install script, and the component limits it to
        // the entries.
        install.start(QStringLiteral(WIDGET_CMAKE_COMMAND),
                      {QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix, QStringLiteral("-DCMAKE_INSTALL_COMPONENT=entries"),
                       QStringLiteral("-P"), QStringLiteral(WIDGET_BUILD_DIR "/%1/cmake_install.cmake").arg(QLatin1String(folder))});
        // -1 waits without a time limit. The result is false if CMake could not be started, so
        // this is checked before the exit code is read.
        ASSERT_TRUE(install.waitForFinished(-1));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }

    const QString host = prefix + QStringLiteral("/bin/widget-host");
    const QString designer = prefix + QStringLiteral("/bin/widget-designer");
    // `arguments` is the whole expected command line, program first. "%U" is expected literally,
    // because execArguments resolves only "%%".
    const struct {
        QString file;
        const char* group;
        bool raw;
        QStringList arguments;
    } cases[] = {
        {prefix + QStringLiteral("/share/applications/widget-host.desktop"), "Desktop Entry", false, {host}},
        {prefix + QStringLiteral("/share/applications/widget-host.desktop"), "Desktop Action add-widget", false,
         {host, QStringLiteral("--add")}},
        {config + QStringLiteral("/autostart/widget-host.desktop"), "Desktop Entry", false, {host}},
        {prefix + QStringLiteral("/share/applications/com.pellavin.widget.desktop"), "Desktop Entry", false,
         {designer, QStringLiteral("%U")}},
        {prefix + QStringLiteral("/share/dbus-1/services/com.pellavin.widget.service"), "D-BUS Service", true,
         {designer, QStringLiteral("--service")}},
    };
    for (const auto& c : cases) {
        // Names the group as well as the file, since one desktop file appears twice with different
        // groups.
        SCOPED_TRACE(c.file.toStdString() + " [" + c.group + "]");
        // An entry that could not be read gives no value, which never equals a list, so it fails
        // here, and the remaining cases still run.
        EXPECT_EQ(execArguments(c.file, c.group, c.raw), c.arguments);
    }

    // The application takes its links and widget files, and makes itself no default for JSON.
    QFile entry(prefix + QStringLiteral("/share/applications/com.pellavin.widget.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The line breaks at both ends make this match the whole line, so an added, missing or
    // reordered type fails.
    EXPECT_TRUE(entry.readAll().contains("\nMimeType=x-scheme-handler/widgetzindle;application/json;\n"));
    // Default applications are recorded in mimeapps.list; neither the configuration folder nor the
    // applications folder may gain one from the install.
    EXPECT_FALSE(QFile::exists(config + QStringLiteral("/mimeapps.list")));
    EXPECT_FALSE(QFile::exists(prefix + QStringLiteral("/share/applications/mimeapps.list")));
}

// Runs only the install script of the resources folder, limited to the "data" component, and
// compares the installed catalog with the built one byte for byte. The built catalog has to exist
// before the test runs.
TEST(InstalledData, TheWebCatalogGoesWithTheApplicationsData) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.filePath(QStringLiteral("data prefix"));
    QProcess install;
    install.start(QStringLiteral(WIDGET_CMAKE_COMMAND),
                  {QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix, QStringLiteral("-DCMAKE_INSTALL_COMPONENT=data"),
                   QStringLiteral("-P"), QStringLiteral(WIDGET_BUILD_DIR "/resources/cmake_install.cmake")});
    ASSERT_TRUE(install.waitForFinished(-1));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    QFile built(QStringLiteral(WIDGET_BUILD_DIR "/resources/catalogs/web.json"));
    QFile installed(prefix + QStringLiteral("/share/widget-designer/catalogs/web.json"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    // Prints the expected path on failure, because the temporary prefix differs from run to run.
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << installed.fileName().toStdString();
    EXPECT_EQ(installed.readAll(), built.readAll());
}

}  // namespace installed_entries_test
