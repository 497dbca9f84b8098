# SPDX-License-Identifier: GPL-3.0-or-later
# make package: one Debian package holding the three executables and everything the
# install rules put beside them. The fonts and artwork are in the programs' own
# private library, so the dependencies are the shared libraries, as
# dpkg-shlibdeps finds them, and what Qt loads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velqua-signature)
set(CPACK_PACKAGE_VENDOR "Velqua Studio")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design artistic signatures in Chinese calligraphy styles")
set(CPACK_PACKAGE_DESCRIPTION
    "Type a name, pick one of six calligraphy styles, one of four colour styles
and one of three picture sizes, see the name in every style at once, and save
the signature as a PNG, JPEG, GIF or BMP picture, or as an SVG or PDF vector
drawing for print.

The package holds the designer, velqua-signature; velqua-sign, which
draws the same pictures from the shell, one name or a list of names at a
time; and velqua-server, which serves them over HTTP.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Whatever the builder's umask: lintian expects 0755 folders.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELQUA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELQUA_WEBSITE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and buttons speak the window's language, Chinese unless
# the locale asks for English, from Qt's translations; dpkg-shlibdeps adds
# the shared libraries to this. The window's texts want a Chinese interface
# font, and work without one in a fallback font. cairo and librsvg are loaded
# only when an SVG or PDF is saved, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-translations-l10n, libcairo2 (>= 1.16.0), librsvg2-2 (>= 2.46.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
# gzip: xz saves a sixth of the size but takes seven times as long on the
# 75 MB library of fonts and paintings.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

include(CPack)
