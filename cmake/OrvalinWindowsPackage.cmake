# The Windows programs' install tree, which scripts/package-windows zips and wraps in an
# installer.
