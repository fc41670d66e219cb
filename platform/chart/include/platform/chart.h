#pragma once
// Our chart: one series of coloured columns (or horizontal bars) grouped into captioned
// clusters along the category axis, with an automatic or fixed value scale, an optional 3-D
// look, an optional band behind the columns, and the texts of tips. Everything here needs Qt
// Gui only (a QGuiApplication for fonts, no widgets), so report programs render chart pictures
// offscreen; ChartWidget (chart_widget.h) is the thin window over it.
//
// Degenerate data never divides by zero: a chart with no columns, or whose values are all 0
// (or not finite), draws its frame and nothing else; one column draws that column against a
// scale from 0.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::chart {

// A colour as the stored settings and tables keep it: 0x00BBGGRR.
inline QColor fromColorRef(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

enum class Kind {
    Columns,         // categories left to right, values upwards
    HorizontalBars,  // categories bottom to top, values to the right
};

// The order of the clusters along the category axis (columns keep their order inside a
// cluster). A cluster's number is the order in which its first column was added.
enum class ClusterOrder {
    Added,      // by number: first added at the left (Columns) or at the bottom (HorizontalBars)
    Reversed,   // by number, last added first: for bars, the first added ends up at the top
    ByCaption,  // by caption text
};

// What the tip and the status text of a column say.
enum class TipContent {
    SeriesColumnValue,  // "<series name>\n<column name>: <value>"
    ColumnValue,        // "<column name>: <value>"
};                      // a column without a name shows its value alone

struct Column {
    double value = 0;
    QColor colour;
    QString name;     // in the tip and status text
    QString cluster;  // caption of the cluster it stands in; equal captions share one cluster
    // Columns only: a short text under the column on the category axis saying what it stands
    // for (a bin's limit, a frequency); none when empty. Marks that do not fit side by side
    // are thinned evenly, the first and the last always drawn.
    QString mark;
};

// A band of the value axis drawn behind the columns (a norm range, for example); the part
// outside the scale is not drawn.
struct Band {
    double low = 0;
    double high = 0;
    QColor colour;
};

// The title font of our charts: "MS Sans Serif" where installed, else the sans-serif face, 8 pt
// bold.
QFont defaultTitleFont();
// Axis and caption texts: the sans-serif face, 8 pt.
QFont defaultLabelFont();

// Everything a chart shows. Filling it again and handing it to the widget is a refresh.
struct Chart {
    Kind kind = Kind::Columns;
    QString title;  // none when empty (no room is kept for it)
    QFont titleFont = defaultTitleFont();
    QColor titleColour = QColor(0, 0, 128);
    QString seriesName;
    // In the order added: a column's index here is its number minus 1, the index that tips,
    // hit tests and double-clicks report.
    std::vector<Column> columns;
    ClusterOrder clusterOrder = ClusterOrder::Added;
    bool threeD = true;
    bool clusterCaptions = true;  // the cluster captions along the category axis
    bool valueGrid = true;        // lines across the plot at the value ticks
    bool categoryGrid = true;     // lines between clusters
    // The top of the value scale (Columns) or its right end (HorizontalBars); values above it
    // are cut at the frame. Ignored unless it is finite and above the scale's low end.
    std::optional<double> fixedMax;
    std::optional<Band> band;
    bool tips = true;
    TipContent tipContent = TipContent::SeriesColumnValue;
    QColor tipBackground = QColor(255, 255, 128);
    // A double-click on a column is reported only when this is on.
    bool drillDown = false;
    // Decimals of values in tips and status texts; negative: as many as the value needs, up to
    // six.
    int valueDecimals = -1;
    QColor background = Qt::white;
    QFont labelFont = defaultLabelFont();

    // Appends a column.
    void add(double value, const QColor& colour, const QString& name, const QString& cluster,
             const QString& mark = {});
};

// One cluster as laid out.
struct ClusterBox {
    QString caption;
    QRectF span;  // its stretch of the plot along the category axis, across the whole plot
    std::vector<int> columns;  // indices into Chart::columns, in layout order
};

// Where everything lands in a drawing area. Rectangles are in the area's coordinates and on
// whole pixels.
struct Layout {
    QRectF title;               // empty without a title
    QRectF plot;                // inside the axes; columns stand on the 0 line within it
    double low = 0, high = 1;   // the value scale from one end of the plot to the other
    bool empty = true;          // nothing to draw (no columns, or every value 0 or not finite)
    std::vector<double> ticks;  // labelled values, low to high (none when empty)
    std::vector<QRectF> bars;   // front face of each column by index; null for 0
    std::vector<QRectF> cells;  // each column's whole stretch, for hit tests
    std::vector<QRectF> marks;  // each column's mark under the plot by index; null: not drawn
    std::vector<ClusterBox> clusters;  // in layout order
    bool rotatedCaptions = false;      // cluster captions turned upright to fit
    double markRow = 0;                // height of the row of marks under the plot (0: none)
    double depth = 0;                  // 3-D offset of tops and sides, pixels
};

Layout layout(const Chart& chart, const QRectF& area);
void paint(QPainter& painter, const Chart& chart, const QRectF& area);
// The chart alone on an image of that size (ARGB32 premultiplied).
QImage render(const Chart& chart, const QSize& size);
// Writes a picture as a PNG file, written whole beside the target and then renamed over it, so
// a link of that name is replaced and never written through; false with the reason in `error`
// when it cannot be written.
bool writePng(const QImage& image, const QString& path, QString* error = nullptr);
// Writes the bytes of an encoded picture as the file so.
bool writePicture(const QByteArray& bytes, const QString& path, QString* error = nullptr);
// Writes the rendered chart so.
bool savePng(const Chart& chart, const QSize& size, const QString& path, QString* error = nullptr);

// An opaque picture as the bytes of a PNG file: RGB without alpha (whatever the image's own
// alpha), its resolution when it has one, deflated at kPngCompression; empty when it cannot
// be encoded.
QByteArray opaquePng(const QImage& image);
inline constexpr int kPngCompression = 3;  // zlib's fast levels end at 3

// The column under a point of the area, or -1.
int columnAt(const Chart& chart, const QRectF& area, const QPointF& point);
// The tip and status text of a column (empty for an index out of range).
QString tipText(const Chart& chart, int index);
// A value as tips show it: `decimals` digits after the point, or (negative) as few as it needs
// up to six; never "-0".
QString formatValue(double value, int decimals);

}  // namespace platform::chart
