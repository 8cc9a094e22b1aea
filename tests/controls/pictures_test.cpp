/*
 * Checks the Pictures module: named accessors load bundled images once, as premultiplied ARGB,
 * each with a twin at twice the pixels. A Store reads pictures from a folder by id and keeps each
 * one it loads. For a ratio of 2 it prefers a file's "@2x" variant, and it keeps nothing for files
 * that are missing or unreadable. ApplyMask and Mask convert between a grey mask and an alpha
 * channel. Helpers write a raw byte file or a solid 4x3 PNG, scaled up for doubled variants.
 */
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "controls/Pictures.h"
#include "support/TestEnvironment.h"

using Pictures::Id;

namespace {

// An ASSERT failure here only returns from this helper; the calling test goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// With scale 2 the picture is 8x6, the doubled twin of a 4x3 one.
void WritePicture(const QString& path, QColor color, int scale = 1) {
  QImage img(4 * scale, 3 * scale, QImage::Format_ARGB32);
  img.fill(color);
  ASSERT_TRUE(img.save(path, "PNG"));
}

}  // namespace

TEST(Pictures, EveryNamedPictureLoadsFromTheProgram) {
// The macro expands once for each picture that SHEAFWELL_PICTURES lists. An equal cacheKey on the
// second call shows that the same loaded image came back.
#define CHECK_ACCESSOR(name, file)                                                 \
  {                                                                                \
    SCOPED_TRACE(#name);                                                           \
    const QImage picture = Pictures::name();                                       \
    EXPECT_FALSE(picture.isNull());                                                \
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);              \
    EXPECT_EQ(Pictures::FileName(Id::name), QStringLiteral(file));                 \
    EXPECT_EQ(Pictures::name().cacheKey(), picture.cacheKey()) << "kept, not reread"; \
  }
  SHEAFWELL_PICTURES(CHECK_ACCESSOR)
#undef CHECK_ACCESSOR

  // Each has a twin with twice the pixels for screens of twice the density.
  Pictures::Store doubled(":/pictures", 2);
  for (int i = 0; i < Pictures::kCount; ++i) {
    const Id id = static_cast<Id>(i);
    SCOPED_TRACE(Pictures::Name(id).toStdString());
    const QImage twin = doubled.Picture(id);
    EXPECT_EQ(twin.devicePixelRatio(), 2);
    EXPECT_EQ(twin.size(), Pictures::Shared().Picture(id).size() * 2);
  }
}

TEST(Pictures, CancelAndExitReadTheirOwnFileNames) {
  // These ids have file names that differ from their own names, and no resource file exists under
  // the id's name.
  EXPECT_EQ(Pictures::FileName(Id::picCancel), "delete.png");
  EXPECT_EQ(Pictures::FileName(Id::picExit), "exit.png");
  EXPECT_EQ(Pictures::Name(Id::picCancel), "picCancel");
  EXPECT_FALSE(QFile::exists(":/pictures/picCancel.png"));
  EXPECT_FALSE(QFile::exists(":/pictures/picExit.png"));
}

TEST(PictureStore, LoadsOnceAndKeepsThePictureWhenTheFileGoes) {
  const QString folder = testsupport::MakeTempFolder("pictures");
  WritePicture(folder + "/zoom_in.png", Qt::red);
  Pictures::Store store(folder);

  const QImage first = store.Picture(Id::zoom_in);
  ASSERT_FALSE(first.isNull());
  ASSERT_TRUE(QFile::remove(folder + "/zoom_in.png"));
  const QImage second = store.Picture(Id::zoom_in);
  // The same cacheKey and red pixels after the file is removed show that the store answered from
  // its own copy.
  EXPECT_EQ(second.cacheKey(), first.cacheKey());
  EXPECT_EQ(second.pixelColor(0, 0), QColor(Qt::red));
  // Loading one picture reads no other.
  EXPECT_TRUE(store.Picture(Id::zoom_out).isNull());
}

// For a screen of twice the density a picture's "@2x" file serves where there
// is one: twice the pixels, the same size in device-independent pixels.
TEST(PictureStore, TwiceTheDensityReadsTheDoubledFileWhereThereIsOne) {
  const QString folder = testsupport::MakeTempFolder("pictures");
  WritePicture(folder + "/zoom_in.png", Qt::red);
  // Only zoom_in has a doubled file. zoom_out shows what happens at a ratio of 2 when the doubled
  // file is absent.
  WritePicture(folder + "/zoom_in@2x.png", Qt::blue, 2);
  WritePicture(folder + "/zoom_out.png", Qt::green);
  const struct {
    const char* name;
    qreal ratio;
    Id id;
    QColor colour;
    qreal pictureRatio;
  } cases[] = {
      {"1x screen", 1, Id::zoom_in, Qt::red, 1},
      {"2x screen", 2, Id::zoom_in, Qt::blue, 2},
      {"2x screen, no @2x file", 2, Id::zoom_out, Qt::green, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pictures::Store store(folder, c.ratio);
    const QImage picture = store.Picture(c.id);
    EXPECT_EQ(picture.pixelColor(0, 0), c.colour);
    EXPECT_EQ(picture.devicePixelRatio(), c.pictureRatio);
    // Whichever file served, the picture measures 4x3 in device-independent pixels: the 8x6 blue
    // one at a ratio of 2, the others at 1.
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(4, 3));
  }
}

TEST(PictureStore, AMissingOrUnreadablePictureIsNullAndTriedAgain) {
  const QString folder = testsupport::MakeTempFolder("pictures") + "/Resources";
  Pictures::Store store(folder);
  // The folder does not exist yet, so loading fails.
  EXPECT_TRUE(store.Picture(Id::picExit).isNull()) << "no folder";

  ASSERT_TRUE(QDir().mkpath(folder));
  WriteBytes(folder + "/exit.png", "not a picture");
  EXPECT_TRUE(store.Picture(Id::picExit).isNull());
  // Asking twice after a failed read still gives null, and no failure is kept, as the next load
  // shows.
  EXPECT_TRUE(store.Picture(Id::picExit).isNull());

  // A valid file written to the same path loads on the next request.
  WritePicture(folder + "/exit.png", Qt::blue);
  const QImage loaded = store.Picture(Id::picExit);
  ASSERT_FALSE(loaded.isNull());
  EXPECT_EQ(loaded.pixelColor(1, 1), QColor(Qt::blue));
}

TEST(PictureMasks, GreyMaskBecomesAlpha) {
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(QColor(200, 100, 50));
  // The mask is 2x2, smaller than the 3x2 picture, so column 2 lies outside it and is expected to
  // become fully transparent.
  QImage mask(2, 2, QImage::Format_RGB32);
  mask.setPixelColor(0, 0, QColor(0, 0, 0));        // opaque
  mask.setPixelColor(1, 0, QColor(255, 255, 255));  // transparent
  mask.setPixelColor(0, 1, QColor(128, 128, 128));  // half
  mask.setPixelColor(1, 1, QColor(0, 0, 0));

  const QImage masked = Pictures::ApplyMask(picture, mask);
  ASSERT_EQ(masked.size(), picture.size());
  EXPECT_EQ(masked.pixelColor(0, 0), QColor(200, 100, 50, 255));
  EXPECT_EQ(masked.pixelColor(1, 0).alpha(), 0);
  // Grey 128 gives alpha 255 - 128 = 127.
  EXPECT_EQ(masked.pixelColor(0, 1).alpha(), 127);
  EXPECT_NEAR(masked.pixelColor(0, 1).red(), 200, 2) << "colour kept under partial alpha";
  EXPECT_EQ(masked.pixelColor(2, 0).alpha(), 0) << "outside the mask";

  // With an empty mask the very same image comes back, as the equal cacheKey shows.
  EXPECT_EQ(Pictures::ApplyMask(picture, QImage()).cacheKey(), picture.cacheKey());

  // Mask inverts alpha back to grey: alpha 127 gives 255 - 127 = 128, the grey the mask started
  // with.
  const QImage back = Pictures::Mask(masked);
  EXPECT_EQ(back.pixelColor(0, 0), QColor(0, 0, 0));
  EXPECT_EQ(back.pixelColor(1, 0), QColor(255, 255, 255));
  EXPECT_EQ(back.pixelColor(0, 1), QColor(128, 128, 128));
}

// The tab strip combines pictures with their masks: each pair must fit, and a
// mask must be grey.
TEST(PictureMasks, TabStripPicturesFitTheirMasks) {
  const struct {
    Id picture;
    std::vector<Id> masks;
  } sets[] = {
      {Id::closeBoxData, {Id::closeBoxMask, Id::closeBoxMaskOver, Id::closeBoxMaskClicked}},
      {Id::moreTabsData, {Id::moreTabsMask, Id::moreTabsMaskOver, Id::moreTabsMaskClicked}},
      {Id::leftTabOutline, {Id::leftTabOutlineMask, Id::leftTabMask, Id::rightTabMask}},
      {Id::rightTabOutline, {Id::rightTabOutlineMask}},
      {Id::leftTabOutlineS, {Id::leftTabOutlineMaskS, Id::leftTabMaskS, Id::rightTabMaskS}},
      {Id::rightTabOutlineS, {Id::rightTabOutlineMaskS}},
  };
  for (const auto& set : sets) {
    // Each picture must be the same size as every mask listed with it, and every mask must be all
    // grey.
    const QImage picture = Pictures::Shared().Picture(set.picture);
    for (Id id : set.masks) {
      SCOPED_TRACE(Pictures::Name(id).toStdString());
      const QImage mask = Pictures::Shared().Picture(id);
      EXPECT_EQ(mask.size(), picture.size());
      EXPECT_TRUE(mask.allGray());
    }
  }
  // A tab is as high as its fill, and its ends are as high as the tab.
  EXPECT_EQ(Pictures::leftTabOutline().height(), Pictures::tabBackground().height());
  // leftTabMaskE is expected to have leftTabMask's width and height swapped.
  EXPECT_EQ(Pictures::leftTabMaskE().size(), Pictures::leftTabMask().size().transposed());
}
