vantrel_test(NAME print_worker_tests LABELS print SOURCES print_worker_test.cpp LIBS vantrel_app)
