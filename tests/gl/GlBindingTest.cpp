// The GL table: its stubs, the binding of its GL entries by name from the current
// context, and the GLU entries bound from the library.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "GlBinding.h"
#include "SphereArrays.h"

using namespace GlBinding;

namespace {

// Every entry of the table is a function pointer.
using TEntry = void (*)();
constexpr std::size_t EntryCount = sizeof(TGlApi) / sizeof(TEntry);
static_assert(sizeof(TGlApi) == EntryCount * sizeof(TEntry));

std::vector<TEntry> EntriesOf(const TGlApi& Table) {
    std::vector<TEntry> Entries(EntryCount);
    std::memcpy(Entries.data(), &Table, sizeof Table);
    return Entries;
}

// The GL entries BindGlFunctions takes from the context, with where each sits.
struct TNamed {
    const char* Name;
    TEntry (*Of)(const TGlApi& Table);
};
template <auto Member>
TEntry Of(const TGlApi& Table) {
    return reinterpret_cast<TEntry>(Table.*Member);
}
const TNamed GlEntries[] = {
    {"glClearColor", Of<&TGlApi::glClearColor>},
    {"glEnable", Of<&TGlApi::glEnable>},
    {"glDisable", Of<&TGlApi::glDisable>},
    {"glClear", Of<&TGlApi::glClear>},
    {"glViewport", Of<&TGlApi::glViewport>},
    {"glMatrixMode", Of<&TGlApi::glMatrixMode>},
    {"glLoadIdentity", Of<&TGlApi::glLoadIdentity>},
    {"glOrtho", Of<&TGlApi::glOrtho>},
    {"glTranslatef", Of<&TGlApi::glTranslatef>},
    {"glRotatef", Of<&TGlApi::glRotatef>},
    {"glColor3f", Of<&TGlApi::glColor3f>},
    {"glBegin", Of<&TGlApi::glBegin>},
    {"glVertex3f", Of<&TGlApi::glVertex3f>},
    {"glEnd", Of<&TGlApi::glEnd>},
    {"glNormal3f", Of<&TGlApi::glNormal3f>},
    {"glEnableClientState", Of<&TGlApi::glEnableClientState>},
    {"glDisableClientState", Of<&TGlApi::glDisableClientState>},
    {"glVertexPointer", Of<&TGlApi::glVertexPointer>},
    {"glNormalPointer", Of<&TGlApi::glNormalPointer>},
    {"glDrawElements", Of<&TGlApi::glDrawElements>},
    {"glPushMatrix", Of<&TGlApi::glPushMatrix>},
    {"glPopMatrix", Of<&TGlApi::glPopMatrix>},
    {"glPushAttrib", Of<&TGlApi::glPushAttrib>},
    {"glPopAttrib", Of<&TGlApi::glPopAttrib>},
    {"glGetIntegerv", Of<&TGlApi::glGetIntegerv>},
    {"glGetDoublev", Of<&TGlApi::glGetDoublev>},
};

// A context that offers every name in Offered, each at an address of its own.
std::map<std::string, char> Offered;
void* Offer(const char* Name) {
    auto Found = Offered.find(Name);
    return Found == Offered.end() ? nullptr : &Found->second;
}

class Binding : public testing::Test {
protected:
    void SetUp() override { ResetToStubs(); }
    void TearDown() override {
        Offered.clear();
        ResetToStubs();
    }
};

}  // namespace

TEST_F(Binding, EveryEntryStartsAsAStub) {
    for (TEntry Entry : EntriesOf(Gl)) {
        EXPECT_NE(Entry, nullptr);
    }
    EXPECT_FALSE(VertexArrayEntriesBound());
}

TEST_F(Binding, EachGlEntryIsBoundToTheSymbolOfItsOwnName) {
    for (const TNamed& Entry : GlEntries) {
        Offered[Entry.Name];
    }
    BindGlFunctions(Offer);
    for (const TNamed& Entry : GlEntries) {
        SCOPED_TRACE(Entry.Name);
        EXPECT_EQ(reinterpret_cast<void*>(Entry.Of(Gl)), Offer(Entry.Name));
    }
    EXPECT_TRUE(VertexArrayEntriesBound());
}

// A context without one of the names keeps that entry's stub, and the arrays are not
// drawn from while any of their entries is a stub.
TEST_F(Binding, AnEntryTheContextLacksStaysAStub) {
    const TGlApi Stubs = Gl;
    for (const TNamed& Missing : GlEntries) {
        SCOPED_TRACE(Missing.Name);
        ResetToStubs();
        Offered.clear();
        for (const TNamed& Entry : GlEntries) {
            if (&Entry != &Missing) {
                Offered[Entry.Name];
            }
        }
        BindGlFunctions(Offer);
        EXPECT_EQ(Missing.Of(Gl), Missing.Of(Stubs));
        const std::string Name = Missing.Name;
        const bool ArrayEntry = Name == "glNormal3f" || Name == "glEnableClientState" ||
                                Name == "glDisableClientState" || Name == "glVertexPointer" ||
                                Name == "glNormalPointer" || Name == "glDrawElements";
        EXPECT_EQ(VertexArrayEntriesBound(), !ArrayEntry);
    }
}

// The table's quadric entries are the sphere drawing's, which passes on to GLU's own.
TEST(GluBinding, TheQuadricEntriesGoThroughTheSphereDrawingToGlu) {
    ResetToStubs();
    ASSERT_TRUE(LoadLibraries());
    void* Glu = dlopen(GluLibraryName, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(Glu, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(Gl.gluSphere), reinterpret_cast<void*>(SphereArrays::Sphere));
    EXPECT_EQ(reinterpret_cast<void*>(Gl.gluQuadricDrawStyle),
              reinterpret_cast<void*>(SphereArrays::QuadricDrawStyle));
    EXPECT_EQ(reinterpret_cast<void*>(Gl.gluQuadricNormals),
              reinterpret_cast<void*>(SphereArrays::QuadricNormals));
    EXPECT_EQ(reinterpret_cast<void*>(SphereArrays::Glu.gluSphere), dlsym(Glu, "gluSphere"));
    EXPECT_EQ(reinterpret_cast<void*>(SphereArrays::Glu.gluQuadricDrawStyle),
              dlsym(Glu, "gluQuadricDrawStyle"));
    EXPECT_EQ(reinterpret_cast<void*>(SphereArrays::Glu.gluQuadricNormals),
              dlsym(Glu, "gluQuadricNormals"));
    EXPECT_EQ(reinterpret_cast<void*>(Gl.gluNewQuadric), dlsym(Glu, "gluNewQuadric"));
    dlclose(Glu);
    ResetToStubs();
}
