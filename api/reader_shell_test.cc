// The C interface is a shell over the reader interface: both read every
// file alike.
#include <gtest/gtest.h>

#include <memory>

#include "api/corvalt.h"
#include "reader/file_reader.h"
#include "testing/file_builder.h"
#include "testing/host_reader.h"
#include "testing/reader_read.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace {

namespace tf = testfile;

// The C interface is a shell over the reader: every catalogue file, plain
// and compressed, reads alike through both.
TEST(ReaderShell, ReadsEveryCatalogueFileAsTheReaderDoes) {
  int64_t values = 0;
  for (const tf::SampleFile& sample : tf::SampleFiles()) {
    SCOPED_TRACE(sample.name);
    tf::TempFile file("reader-" + sample.name + ".pqd");
    ASSERT_TRUE(tf::WriteFile(sample.layout, file.path()));
    pqdif_handle h = pqdif_create();
    const int opened = pqdif_open(h, file.path().c_str());
    const tf::HostReport host = tf::ReadAsHost(h);
    pqdif_destroy(h);
    std::unique_ptr<reader::FileReader> reader =
        reader::FileReader::Open(file.path());
    const tf::HostReport read = tf::ReadThroughReader(*reader);
    EXPECT_EQ(reader->Walked() ? 1 : 0, opened);
    EXPECT_EQ(read.records, host.records);
    EXPECT_EQ(read.observations, host.observations);
    EXPECT_EQ(read.infoCalls, host.infoCalls);
    EXPECT_EQ(read.seriesDecoded, host.seriesDecoded);
    EXPECT_EQ(read.valuesDecoded, host.valuesDecoded);
    values += read.valuesDecoded;
  }
  EXPECT_GT(values, 0);
}

}  // namespace
}  // namespace corvalt
