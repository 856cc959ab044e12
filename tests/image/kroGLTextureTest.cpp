/*
 * Checks kroGLTexture by uploading kroRAMTexture blocks and asking GL what it then holds. The
 * bound... queries take no texture argument and read whichever texture is bound, so each must
 * follow the upload or selection it checks, before another texture is bound. A filter argument of
 * 0 means "not given" throughout and selects the default. Tests that expect an assertion or a
 * cut-off address space run the failing part in a child process, so that the test program itself
 * survives.
 */
#include "image/kroGLTexture.h"
#include "tests/image/kroTextureQueries.h"
#include "tests/support/kroGLTestContext.h"
#include "tests/support/kroSanitizers.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

using kroGLTextureTest = kroGLTest;
using kroGLTextureDeathTest = kroGLTest;

namespace {
// The value starts at 0 because glGetIntegerv leaves it untouched when GL rejects the name.
GLint pixelStore(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Caps the process's address space a little above what it uses now, and has every allocation of
// 32 KiB or more mapped on its own, so that any larger one from here on fails.
void limitAddressSpace(long headroomBytes) {
    // Setting the threshold also stops glibc from raising it by itself when a large mapped block
    // is freed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024);
    long pages = 0;
    // The first number in statm is the whole virtual size in pages, the quantity RLIMIT_AS bounds.
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + headroomBytes;
    // The hard limit drops too, and an unprivileged process cannot raise it again, so call this
    // only in a child that is about to end.
    const rlimit cap = {limit, limit};
    // Aborting makes the child miss its expected exit code 0, so a cap that was not set cannot
    // pass for a tested one.
    if (setrlimit(RLIMIT_AS, &cap) != 0)
        std::abort();
}
// Whether an address-space cap stops a mapping past it: an emulator such as qemu-user maps the
// guest's memory itself and ignores the cap. Tried with the soft limit only, then put back.
bool addressSpaceCapHolds() {
    rlimit saved{};
    if (getrlimit(RLIMIT_AS, &saved) != 0)
        return false;
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const size_t used = static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
    constexpr size_t kBeyond = 256u << 20;
    rlimit cap = saved;
    // 16 MiB of headroom keeps the process itself running, while the 256 MiB trial mapping cannot
    // fit under a cap that is enforced.
    cap.rlim_cur = used + (16u << 20);
    // A soft limit may not exceed the hard one. In that case, or when the cap cannot be set, the
    // answer is false and the caller skips its test.
    if (cap.rlim_cur > saved.rlim_max || setrlimit(RLIMIT_AS, &cap) != 0)
        return false;
    // The pages are never touched, so even a mapping that succeeds costs address space and hardly
    // any memory.
    void* p = mmap(nullptr, kBeyond, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool held = p == MAP_FAILED;
    if (!held)
        munmap(p, kBeyond);
    setrlimit(RLIMIT_AS, &saved);
    return held;
}
} // namespace

// targetSize is called without an object and needs no GL context, hence no fixture.
TEST(kroGLTexture, TargetSizeIsThePowerOfTwoAtOrAboveTheCappedSide) {
    struct Case {
        int size;
        int sizeLimit;
        int target;
    };
    // For example, 129 under 256 goes up to 256, and 300 is first capped to 256. Under a limit of
    // 200, the side 200 would round up to 256, which is too large, so 128 is expected.
    const Case cases[] = {
        {1, 256, 1},
        {2, 256, 2},
        {3, 256, 4},
        {100, 256, 128},
        {128, 256, 128},
        {129, 256, 256},
        {200, 256, 256},
        {256, 256, 256},
        {300, 256, 256},
        {1000, 256, 256},
        // A GL that allows less than the cap.
        {256, 128, 128},
        {100, 128, 128},
        {129, 128, 128},
        // A limit that is no power of two is never exceeded.
        {200, 200, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kroGLTexture::targetSize(c.size, c.sizeLimit), c.target)
            << c.size << " under " << c.sizeLimit;
}

TEST_F(kroGLTextureTest, UploadsPowerOfTwoLevelsAndAMipmapChainOnlyForMipmapFilters) {
    struct Case {
        int width;
        int height;
        long minFilter;
        int targetWidth;
        int targetHeight;
        bool mipmaps;
    };
    // Each side is resized by itself: 300 by 3 becomes 256 by 4, one side shrinking while the
    // other grows. The last four rows cover each of the minification filters that need mipmaps.
    const Case cases[] = {
        {128, 128, 0, 128, 128, true},
        {100, 60, 0, 128, 64, true},
        {512, 512, 0, 256, 256, true},
        {1, 1, 0, 1, 1, true},
        {300, 3, 0, 256, 4, true},
        {100, 60, GL_LINEAR, 128, 64, false},
        {16, 16, GL_NEAREST, 16, 16, false},
        {16, 4, GL_NEAREST_MIPMAP_NEAREST, 16, 4, true},
        {16, 4, GL_LINEAR_MIPMAP_NEAREST, 16, 4, true},
        {16, 4, GL_NEAREST_MIPMAP_LINEAR, 16, 4, true},
        {16, 4, GL_LINEAR_MIPMAP_LINEAR, 16, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " by " << c.height << ", minification " << c.minFilter);
        const kroRAMTexture ram(newPatternRGBA(c.width, c.height), c.width, c.height);
        const kroGLTexture texture(ram, 0, c.minFilter);
        ASSERT_EQ(boundTexture(), static_cast<GLint>(texture.textureID()));
        // 0 can stand for the default because no GL filter constant has that value.
        EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER),
                  c.minFilter != 0 ? c.minFilter : GL_LINEAR_MIPMAP_LINEAR);

        int level = 0;
        int width = c.targetWidth;
        int height = c.targetHeight;
        // Walks the chain down to 1 by 1, or stops at level 0 when no mipmaps are expected. 256 by
        // 4 goes to 128 by 2, 64 by 1, 32 by 1 and so on, ending at level 8.
        for (;; ++level) {
            EXPECT_EQ(boundLevelWidth(level), width) << "level " << level;
            EXPECT_EQ(boundLevelHeight(level), height) << "level " << level;
            if (!c.mipmaps || (width == 1 && height == 1))
                break;
            width = std::max(1, width / 2);
            height = std::max(1, height / 2);
        }
        // GL reports width 0 for a level that was never specified, which shows that the chain ends
        // here.
        EXPECT_EQ(boundLevelWidth(level + 1), 0) << "no level beyond " << level;
    }
}

TEST_F(kroGLTextureTest, UploadSetsFiltersWrapModesAndTheEnvironment) {
    struct Case {
        const char* name;
        long magFilter, minFilter, wrapS, wrapT;
        GLint expectedMag, expectedMin, expectedWrapS, expectedWrapT;
    };
    const Case cases[] = {
        {"defaults", 0, 0, GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT,
         GL_REPEAT},
        {"given", GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_REPEAT, GL_NEAREST, GL_NEAREST, GL_CLAMP,
         GL_REPEAT},
        {"minification only", 0, GL_NEAREST_MIPMAP_NEAREST, GL_REPEAT, GL_CLAMP, GL_LINEAR,
         GL_NEAREST_MIPMAP_NEAREST, GL_REPEAT, GL_CLAMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The environment mode and alignment start at values other than those expected below, so
        // the checks pass only if the upload sets them.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        const kroRAMTexture ram(newPatternRGBA(4, 4), 4, 4);
        const kroGLTexture texture(ram, c.magFilter, c.minFilter, c.wrapS, c.wrapT);
        EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), c.expectedMag);
        EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), c.expectedMin);
        EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), c.expectedWrapS);
        EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_T), c.expectedWrapT);
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, GL_MODULATE);
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 1);
    }
}

TEST_F(kroGLTextureTest, UploadsTheBlocksPixelsAndLeavesTheBlockAlone) {
    // A power-of-two block goes up texel for texel.
    const kroRAMTexture exact(newPatternRGBA(4, 2), 4, 2);
    const kroGLTexture exactTexture(exact, 0, GL_NEAREST);
    const std::vector<GLubyte> texels = boundLevelTexels(0);
    // 4 by 2 texels of 4 bytes make the 32 bytes compared.
    EXPECT_EQ(texels, std::vector<GLubyte>(exact.getImageRGBA(), exact.getImageRGBA() + 32));

    // A resampled block of one colour stays that colour everywhere, and the block keeps its
    // size and pixels for later uploads.
    const GLubyte colour[4] = {200, 100, 50, 255};
    const kroRAMTexture resampled(newSolidRGBA(100, 60, colour), 100, 60);
    // Copied before the upload, since comparing the block with itself afterwards would prove
    // nothing.
    const std::vector<GLubyte> before(resampled.getImageRGBA(),
                                      resampled.getImageRGBA() + 100 * 60 * 4);
    const kroGLTexture resampledTexture(resampled);
    const std::vector<GLubyte> scaled = boundLevelTexels(0);
    // 100 goes up to 128 and 60 to 64. The size must be right before the loop below means
    // anything.
    ASSERT_EQ(scaled.size(), 128u * 64 * 4);
    // i % 4 picks the channel. ASSERT stops at the first wrong byte instead of reporting up to
    // 32768 of them.
    for (std::size_t i = 0; i < scaled.size(); ++i)
        ASSERT_EQ(scaled[i], colour[i % 4]) << "texel byte " << i;
    EXPECT_EQ(resampled.width(), 100);
    EXPECT_EQ(resampled.height(), 60);
    EXPECT_EQ(
        std::vector<GLubyte>(resampled.getImageRGBA(), resampled.getImageRGBA() + 100 * 60 * 4),
        before);
}

TEST_F(kroGLTextureTest, ResamplingStaysInsideItsBufferWhateverThePackAlignment) {
    // With an alignment of 8 a one-texel-wide row of 4 bytes would be padded to 8 and the
    // scaler would write past the end of a tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    // Height 3 becomes 4, so the tight buffer has 16 bytes. With rows padded to 8 the third would
    // start at byte 16, already past the end.
    const GLubyte colour[4] = {10, 20, 30, 40};
    const kroRAMTexture ram(newSolidRGBA(1, 3, colour), 1, 3);
    const kroGLTexture texture(ram, 0, GL_NEAREST);
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8) << "the caller's pack alignment is restored";
    EXPECT_EQ(boundLevelHeight(0), 4);
    EXPECT_EQ(boundLevelTexels(0), std::vector<GLubyte>({10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30,
                                                         40, 10, 20, 30, 40}));
}

TEST_F(kroGLTextureTest, UploadReadsTheBlockWhateverUnpackStateTheCallerLeft) {
    // Each setting, left behind, would make GL or GLU read rows from elsewhere than the block:
    // a row length of 4 Mi texels far outside it.
    struct Setting {
        const char* name;
        GLenum parameter;
        GLint value;
    };
    // With 4 bytes a texel, a row length of 4 Mi would put the second row 16 MiB after the first.
    const Setting settings[] = {
        {"row length 4 Mi", GL_UNPACK_ROW_LENGTH, 1 << 22},
        {"row length 3", GL_UNPACK_ROW_LENGTH, 3},
        {"skip rows", GL_UNPACK_SKIP_ROWS, 1},
        {"skip pixels", GL_UNPACK_SKIP_PIXELS, 1},
        {"pack row length 4 Mi", GL_PACK_ROW_LENGTH, 1 << 22},
        {"pack skip rows", GL_PACK_SKIP_ROWS, 1},
    };
    // Straight from the block, through the mipmap builder, and resampled first.
    struct Upload {
        const char* name;
        int width;
        int height;
        long minFilter;
    };
    // 2 by 256 has power-of-two sides and needs no resampling, while 3 by 5 must first become 4 by
    // 8.
    const Upload uploads[] = {
        {"level 0", 2, 256, GL_NEAREST},
        {"mipmaps", 2, 256, 0},
        {"resampled", 3, 5, GL_NEAREST},
        {"resampled mipmaps", 3, 5, 0},
    };
    for (const Upload& u : uploads) {
        const kroRAMTexture ram(newPatternRGBA(u.width, u.height), u.width, u.height);
        // Uploaded while the settings listed above are all 0, this gives the texels that every
        // altered setting must reproduce.
        const kroGLTexture reference(ram, 0, u.minFilter);
        const std::vector<GLubyte> expected = boundLevelTexels(0);
        for (const Setting& s : settings) {
            SCOPED_TRACE(testing::Message() << u.name << ", " << s.name);
            glPixelStorei(s.parameter, s.value);
            // Built empty so that loadTexture is called directly and its result can be checked.
            kroGLTexture texture;
            EXPECT_TRUE(texture.loadTexture(ram, 0, u.minFilter));
            EXPECT_EQ(pixelStore(s.parameter), s.value) << "the caller's setting is restored";
            // Back to GL's default of 0 before the texels are read, so that the setting can affect
            // neither the reading nor the next upload.
            glPixelStorei(s.parameter, 0);
            EXPECT_EQ(boundLevelTexels(0), expected);
        }
    }
    // Unlike the settings above, the unpack alignment is not put back: uploads leave it at 1,
    // where GL starts with 4.
    EXPECT_EQ(pixelStore(GL_UNPACK_ALIGNMENT), 1);
}

TEST_F(kroGLTextureTest, AnEmptyBlockGivesAnEmptyTexture) {
    const long minFilters[] = {GL_NEAREST, 0};
    for (const long minFilter : minFilters) {
        SCOPED_TRACE(testing::Message() << "minification " << minFilter);
        const kroRAMTexture before(newPatternRGBA(4, 4), 4, 4);
        // new GLubyte[0] gives a non-null pointer, which matters because loadTexture asserts on
        // null pixels. One side of 0 is enough to make the block empty.
        const kroRAMTexture empty(new GLubyte[0], 0, 3);
        kroGLTexture texture(before, 0, minFilter);
        ASSERT_EQ(boundLevelWidth(0), 4);
        // An empty block counts as a successful load, not as a failure.
        EXPECT_TRUE(texture.loadTexture(empty, 0, minFilter));
        // With the default filter the 4 by 4 image had levels of 4, 2 and 1, so all three must be
        // gone.
        for (int level = 0; level < 3; ++level) {
            EXPECT_EQ(boundLevelWidth(level), 0) << "level " << level;
            EXPECT_EQ(boundLevelHeight(level), 0) << "level " << level;
        }
    }
}

TEST_F(kroGLTextureDeathTest, AFailedUploadReportsFalseAndLeavesAnEmptyTexture) {
#if KRO_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    // Tried in the parent, before any child is started, because a cap without effect would let the
    // uploads succeed.
    if (!addressSpaceCapHolds())
        GTEST_SKIP() << "the address-space cap is not enforced here (qemu-user ignores it)";
    // The resampled copy (256 KiB here) and GLU's working buffers (the scaler's 8 MB for 1000 by
    // 1000, the mipmap builder's 64 KiB for the second level of 256 by 256) are allocated during
    // the upload; with the address space capped they cannot be had. The texture held a 4 by 4
    // image before.
    struct Case {
        const char* name;
        int width;
        int height;
        long minFilter;
        long headroomBytes;
    };
    // 64 KiB is too little for the 256 KiB copy. 1 MiB has room for the copy but not for the
    // scaler's 8 MB. 256 by 256 needs no copy, and 32 KiB is less than the builder's 64 KiB.
    const Case cases[] = {
        {"resampled copy", 1000, 1000, GL_NEAREST, 64 * 1024},
        {"scaler", 1000, 1000, GL_NEAREST, 1024 * 1024},
        {"mipmap builder", 256, 256, GL_LINEAR_MIPMAP_LINEAR, 32 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both blocks and the first texture are made before the cap, so that only loadTexture runs
        // short. The child reports through stderr, which is matched against the pattern, and its
        // cap ends with it.
        EXPECT_EXIT(
            {
                const kroRAMTexture before(newPatternRGBA(4, 4), 4, 4);
                const kroRAMTexture ram(newPatternRGBA(c.width, c.height), c.width, c.height);
                kroGLTexture texture(before, 0, c.minFilter);
                limitAddressSpace(c.headroomBytes);
                const bool loaded = texture.loadTexture(ram, 0, c.minFilter);
                std::fprintf(stderr, "loaded %d, level 0 %d by %d, level 2 %d by %d\n", loaded,
                             boundLevelWidth(0), boundLevelHeight(0), boundLevelWidth(2),
                             boundLevelHeight(2));
                std::exit(0);
            },
            testing::ExitedWithCode(0), "loaded 0, level 0 0 by 0, level 2 0 by 0");
    }
}

TEST_F(kroGLTextureTest, OwnsOneNameAndSelectsIt) {
    GLuint first = 0;
    {
        const kroGLTexture a;
        const kroGLTexture b;
        // Kept outside the block so that the name can still be queried once its owner is
        // destroyed.
        first = a.textureID();
        EXPECT_NE(a.textureID(), 0u);
        EXPECT_NE(a.textureID(), b.textureID());
        // Turned off first, so that the last check would notice selectTexture turning it on.
        glDisable(GL_TEXTURE_2D);
        EXPECT_TRUE(a.selectTexture());
        EXPECT_EQ(boundTexture(), static_cast<GLint>(a.textureID()));
        // GL counts a generated name as a texture only once it has been bound, so this comes after
        // the selection.
        EXPECT_TRUE(glIsTexture(a.textureID()));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "selecting does not enable texturing";
    }
    EXPECT_FALSE(glIsTexture(first)) << "the name is deleted with its owner";
}

TEST_F(kroGLTextureDeathTest, MisuseIsAProgrammingError) {
    const kroGLTexture texture;
    // The patterns match the assertion's quoted expression and the function it stands in, so a
    // crash for another reason does not pass.
    EXPECT_DEATH(kroGLTexture copy(texture), "\"false\".*kroGLTexture::kroGLTexture");
    kroRAMTexture cleared(newPatternRGBA(1, 1), 1, 1);
    // After clear() the block has no pixels to give, which is what loadTexture's assertion
    // catches.
    cleared.clear();
    EXPECT_DEATH(kroGLTexture uploaded(cleared), "\"pImageRGBA != 0\".*kroGLTexture::loadTexture");
}

TEST(kroGLTextureDeathTestNoContext, GettingNoNameIsAProgrammingError) {
    // Re-executing the test binary gives a child that never made a context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With no context GL hands out no name, d_textureID stays 0 and the constructor asserts. A
    // plainly forked child could have inherited a context from an earlier test.
    EXPECT_DEATH(kroGLTexture texture, "\"d_textureID != 0\".*kroGLTexture::kroGLTexture");
}
