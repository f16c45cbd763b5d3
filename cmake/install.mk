# Installing the optimised program, its manual page, the README with the example data files
# (share/doc/gaussjordan) and the bash completion through the CMake install rules, included from
# the top-level Makefile.
#   make install [PREFIX=/usr/local] [DESTDIR=staging directory]
#   make uninstall [DESTDIR=the same staging directory]
#       removes the files that the last `make install` wrote, as listed (without DESTDIR) in
#       $(RELEASE_DIR)/install_manifest.txt, and the documentation directories left empty

PREFIX ?= /usr/local
INSTALL_MANIFEST := $(RELEASE_DIR)/install_manifest.txt

.PHONY: install uninstall

install: build
	DESTDIR='$(DESTDIR)' $(CMAKE) --install $(RELEASE_DIR) --prefix '$(PREFIX)'

uninstall:
	@test -f $(INSTALL_MANIFEST) || { echo "$(INSTALL_MANIFEST) is missing: nothing was installed from this build (run make install first)" >&2; exit 1; }
	sed 's|^|$(DESTDIR)|' $(INSTALL_MANIFEST) | tr '\n' '\0' | xargs -0 -r rm -f --
	sed -n 's|^\(.*/doc/gaussjordan\)/.*|$(DESTDIR)\1|p' $(INSTALL_MANIFEST) | sort -u | \
	  while IFS= read -r dir; do ! test -d "$$dir" || find "$$dir" -depth -type d -empty -delete; done
	rm -f $(INSTALL_MANIFEST)
