#pragma once
// Reading an .xlsx workbook's package, which the workbook and the fill of a template share: the
// zip archive and its parts, unpacked within what one workbook may take; the sheets in the
// workbook's order with their parts; the shared texts, the cell formats and the cells'
// references. Only the workbook layer's own files include it.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>
#include <optional>
#include <vector>

namespace workbook::detail {

// The last row and column of a sheet.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

// What has been read of one workbook, against the limits of what reading one may take. Each
// refusal names the file and what was too large.
class Budget {
public:
    explicit Budget(const QString& path);

    void takeBytes(const QString& part, zip_uint64_t size);
    void takeCell(const QString& sheet);
    void takeText();
    void takeFormat();
    void takeEntry(const QString& part);

private:
    QString shown_;
    zip_uint64_t bytes_ = 0;
    qint64 cells_ = 0;
    qint64 texts_ = 0;
    qint64 formats_ = 0;
    qint64 entries_ = 0;
};

// One part, unpacked as it is read: no more than the size the archive states for it.
class PartDevice : public QIODevice {
public:
    PartDevice(zip_file_t* file, zip_uint64_t size);
    ~PartDevice() override;
    bool isSequential() const override;
    zip_uint64_t stated() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override;

private:
    zip_file_t* file_;
    zip_uint64_t stated_;
    zip_uint64_t left_;
};

class ZipArchive {
public:
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool has(const QString& name) const;

    // The part unpacked as it is read, its size taken from the budget first.
    std::unique_ptr<PartDevice> open(const QString& name, Budget& budget) const;

    // The whole part, for a reader that keeps its text.
    QByteArray read(const QString& name, Budget& budget) const;

private:
    QString path_;
    zip_t* zip_ = nullptr;
};

// What a workbook's cell formats say of a cell: may it be edited on a protected sheet, and the
// number format its number is shown with.
struct CellStyle {
    bool unlocked = false;
    QString numberFormat;
};

// The file a workbook was read from, held open for the sheets not read yet, with what reading
// it has taken so far.
struct ReadSource {
    explicit ReadSource(const QString& path) : zip(path), budget(path) {}
    ZipArchive zip;
    Budget budget;
    QStringList strings;
    std::vector<CellStyle> styles;
};

// A part whose XML is damaged is refused with what the reader found.
void checkXml(const QXmlStreamReader& xml, const QString& part);

// The workbook's shared texts, in their order (a cell of type "s" holds an index into them).
QStringList sharedStrings(const ZipArchive& zip, Budget& budget);

// "BC12" -> column 55, row 12. A reference outside a sheet (more than three letters, a column
// past XFD, a row past 1,048,576) is no reference.
bool parseReference(QStringView ref, int* row, int* column);

// The row of a <row> element: its own number, else the one after the row before it.
std::optional<int> rowOf(const QXmlStreamAttributes& at, int previous);

// The cell formats of xl/styles.xml, by index (a cell's or a column's "s" or "style").
std::vector<CellStyle> cellStyles(const ZipArchive& zip, Budget& budget);

// A number cell's value as its shortest text ("20", "1234.5"); what reads as no number stays
// as it is.
QString numberText(const QString& raw);

struct ListedSheet {
    QString name;
    QString part;
};

// The sheets in the workbook's order, each with the part that holds it, found through the
// workbook's relationships. A sheet whose part is missing, or is another sheet's (or another
// part the readers read), makes the workbook damaged: read twice, one part could take the
// memory many times over.
std::vector<ListedSheet> listSheets(const ZipArchive& zip, Budget& budget, const QString& path);

// Whether a file is a binary (.xls) workbook, by its first bytes.
bool isBinaryWorkbook(const QString& path);

// A workbook opened for its sheets to be read as they are first used: `sheets` its sheets in the
// workbook's order, its shared texts read. A binary .xls workbook is refused with a message that
// says what this program cannot do with it (`cannot`: "read", "fill") and asks for it saved as
// .xlsx.
std::shared_ptr<ReadSource> openSource(const QString& path, const QString& cannot, std::vector<ListedSheet>& sheets);

}  // namespace workbook::detail
