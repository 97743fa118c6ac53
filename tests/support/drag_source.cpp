// A window that drags the files named on its command line, as a file
// manager does, once the mouse is pressed in it.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

class DragSource : public QLabel {
 public:
  explicit DragSource(QList<QUrl> urls) : QLabel("drag me"), urls_(std::move(urls)) {
    setWindowTitle("drag-source");
    setFixedSize(120, 80);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setUrls(urls_);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
  }

 private:
  QList<QUrl> urls_;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<QUrl> urls;
  for (int i = 1; i < argc; ++i) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
  DragSource source(urls);
  source.move(10, 10);
  source.show();
  return app.exec();
}
