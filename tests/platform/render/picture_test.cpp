// Pictures: a deferred picture is made once, on the first read of its size or pixels, and copies of
// it are ordinary pictures.
#include "platform/render/picture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

Picture twoByOne() {
    Picture p(2, 1, Color32{10, 20, 30, 255});
    p.setPixel(1, 0, Color32{1, 2, 3, 4});
    return p;
}

}   // namespace

TEST(DeferredPicture, IsMadeOnItsFirstReadOnlyAndOnce) {
    std::atomic<int> made{0};
    auto picture = Picture::deferred([&made] {
        ++made;
        return twoByOne();
    });
    EXPECT_FALSE(picture->isMade());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(picture->width(), 2);
    EXPECT_TRUE(picture->isMade());
    EXPECT_EQ(picture->height(), 1);
    EXPECT_EQ(picture->pixel(1, 0), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(picture->pixels().size(), 8u);
    EXPECT_EQ(made, 1);
}

TEST(DeferredPicture, EveryKindOfFirstUseMakesItBeforeItActs) {
    // An edit, a copy or a move of a picture nothing has read yet acts on the made picture.
    auto edited = Picture::deferred(twoByOne);
    edited->setPixel(0, 0, Color32{9, 9, 9, 9});
    EXPECT_EQ(edited->pixel(0, 0), (Color32{9, 9, 9, 9}));
    EXPECT_EQ(edited->pixel(1, 0), (Color32{1, 2, 3, 4}));

    auto source = Picture::deferred(twoByOne);
    const Picture copy = *source;
    EXPECT_TRUE(copy.isMade());
    EXPECT_EQ(copy.pixel(1, 0), (Color32{1, 2, 3, 4}));

    auto replaced = Picture::deferred(twoByOne);
    const std::vector<std::uint8_t> one{5, 6, 7, 8};
    ASSERT_TRUE(replaced->assign(1, 1, one));
    EXPECT_EQ(replaced->width(), 1);   // the maker ran first, so it cannot overwrite what was assigned
    EXPECT_EQ(replaced->pixel(0, 0), (Color32{5, 6, 7, 8}));

    Picture target(4, 4);
    target = *Picture::deferred(twoByOne);
    EXPECT_EQ(target.width(), 2);
    EXPECT_NE(target.version(), 0u);
}

TEST(DeferredPicture, ThreadsReadingItAtOnceSeeOneMaking) {
    std::atomic<int> made{0};
    auto picture = Picture::deferred([&made] {
        ++made;
        return Picture(64, 64, Color32{1, 1, 1, 1});
    });
    std::vector<std::thread> readers;
    readers.reserve(8);
    std::atomic<int> wrong{0};
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&] {
            if (picture->width() != 64 || picture->pixel(63, 63).a != 1) ++wrong;
        });
    for (auto& t : readers) t.join();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(wrong, 0);
}
