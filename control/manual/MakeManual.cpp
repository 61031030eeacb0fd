// Build-time tool: makes the user manual's Markdown source into the PDF that ships beside the
// programs. Usage: quilbex_make_manual SOURCE.md OUTPUT.pdf
//
// Qt lays the text out and paginates it (A4, with page numbers); the PDF is written under a
// temporary name and renamed into place, so a failed run never leaves half a manual behind.
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>
#include <optional>

namespace {

constexpr int kBodyPointSize = 10;
// Tables have two columns: a name, then what it stands for.
constexpr qreal kNameColumnPercent = 33;

// Thin single rules and some room around the text of each cell.
void StyleTables(const QTextDocument& document) {
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (table == nullptr)
            continue;
        QTextTableFormat format = table->format();
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(3);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        if (table->columns() == 2)
            format.setColumnWidthConstraints(
                {QTextLength(QTextLength::PercentageLength, kNameColumnPercent),
                 QTextLength(QTextLength::PercentageLength, 100 - kNameColumnPercent)});
        table->setFormat(format);
    }
}

bool Fail(const char* what, const QString& path, const QString& reason) {
    std::fprintf(stderr, "quilbex_make_manual: cannot %s %s: %s\n", what, qPrintable(path),
                 qPrintable(reason));
    return false;
}

bool ReadSource(const QString& path, QTextDocument& document) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail("read", path, source.errorString());
    QFont font = document.defaultFont();
    font.setPointSize(kBodyPointSize);
    document.setDefaultFont(font);
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    StyleTables(document);
    return true;
}

// The first block is the manual's title; it becomes the PDF's title too.
bool WritePdf(const QTextDocument& document, const QString& path) {
    QSaveFile output(path);
    if (!output.open(QIODevice::WriteOnly))
        return Fail("write", path, output.errorString());
    {
        QPdfWriter writer(&output);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(document.begin().text());
        writer.setCreator(QStringLiteral("quilbex_make_manual"));
        document.print(&writer);
    }
    if (!output.commit())
        return Fail("write", path, output.errorString());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The tool draws on no screen, so it needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt looks for the session's runtime directory as it starts; a build often runs outside a
    // session, so the tool brings a private one instead of a warning.
    std::optional<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir.emplace();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    const QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quilbex_make_manual SOURCE.md OUTPUT.pdf\n");
        return 2;
    }
    QTextDocument document;
    const bool made = ReadSource(QString::fromLocal8Bit(argv[1]), document) &&
                      WritePdf(document, QString::fromLocal8Bit(argv[2]));
    return made ? 0 : 1;
}
