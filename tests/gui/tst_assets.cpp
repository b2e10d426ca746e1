// SPDX-License-Identifier: MIT

#include "assets/Assets.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTest>

// The assets live in a static library's resources; these checks fail when the
// resources are not linked into the program or the JPEG reader is missing.
class TestAssets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mainPictureLoads()
    {
        const QPixmap picture = MainPicture();
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(350, 292));

        // A green surface: the wrong or a broken file would not be.
        const QImage image = picture.toImage();
        const QColor corner = image.pixelColor(20, 60);
        QVERIFY(corner.green() > corner.red());
        QVERIFY(corner.green() > corner.blue());
    }

    void iconHasEverySize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48})
            QTest::addRow("%d", size) << size;
    }

    void iconHasEverySize()
    {
        QFETCH(int, size);
        const QIcon icon = ProgramIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        // Drawn for this size, not scaled from another one.
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(image, QImage(QStringLiteral(":/assets/icon-%1.png").arg(size))
                            .convertToFormat(image.format()));
    }
};

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
